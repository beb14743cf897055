/*
 * Compares the host text with fixed spellings and resolves no names, so no lookup is involved.
 */
#include "platform/loopback.h"

#include <glib.h>

#include <string>

namespace vindra::platform {

bool is_loopback_host(std::string_view host) {
  if (host == "127.0.0.1" || host == "[::1]" || host == "::1") return true;
  return g_ascii_strcasecmp(std::string(host).c_str(), "localhost") == 0;
}

}  // namespace vindra::platform
