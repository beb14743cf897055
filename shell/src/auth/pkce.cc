#include "auth/pkce.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <vector>

#include "platform/encoding.h"

namespace vindra::auth {

Result<std::string> random_token(std::size_t byte_count) {
  std::vector<unsigned char> bytes(byte_count);
  if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
    return make_error("the system's secure random source is unavailable");
  }
  return platform::base64url_encode(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::string code_challenge(std::string_view verifier) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(verifier.data(), verifier.size(), digest, &length, EVP_sha256(), nullptr);
  return platform::base64url_encode(std::string_view(reinterpret_cast<const char*>(digest), length));
}

}  // namespace vindra::auth
