/*
 * Hashes a run of bytes with one update of a GLib checksum and returns the digest raw, not as hex.
 */
#include "platform/digest.h"

#include <glib.h>

#include <memory>

namespace vindra::platform {

std::string sha256_digest(std::string_view bytes) {
  std::unique_ptr<GChecksum, decltype(&g_checksum_free)> checksum(g_checksum_new(G_CHECKSUM_SHA256), &g_checksum_free);
  g_checksum_update(checksum.get(), reinterpret_cast<const guchar*>(bytes.data()), static_cast<gssize>(bytes.size()));
  std::string digest(32, '\0');
  // Capacity on the way in, bytes written on the way out; both are 32 for SHA-256.
  gsize length = digest.size();
  g_checksum_get_digest(checksum.get(), reinterpret_cast<guint8*>(digest.data()), &length);
  digest.resize(length);
  return digest;
}

}  // namespace vindra::platform
