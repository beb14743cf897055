/*
 * Draws random bytes from the kernel and hashes a verifier, giving both results as base64url text.
 */
#include "auth/pkce.h"

#include <sys/random.h>

#include <cerrno>
#include <string>

#include "platform/digest.h"
#include "platform/encoding.h"

namespace vindra::auth {

Result<std::string> random_token(std::size_t byte_count) {
  std::string bytes(byte_count, '\0');
  std::size_t filled = 0;
  // getrandom may deliver fewer bytes than asked or be interrupted by a signal, so the loop
  // continues from `filled` until the buffer is full.
  while (filled < bytes.size()) {
    ssize_t n = ::getrandom(bytes.data() + filled, bytes.size() - filled, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return make_error("the system's secure random source is unavailable");
    filled += static_cast<std::size_t>(n);
  }
  return platform::base64url_encode(bytes);
}

std::string code_challenge(std::string_view verifier) {
  return platform::base64url_encode(platform::sha256_digest(verifier));
}

}  // namespace vindra::auth
