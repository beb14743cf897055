#pragma once
// Proof-key values of the authorization-code flow: random tokens from the
// operating system's secure source and the S256 challenge of a verifier.

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/result.h"

namespace vindra::auth {

inline constexpr std::size_t kVerifierBytes = 32;  // 43 characters
inline constexpr std::size_t kStateBytes = 24;     // 32 characters

// `byte_count` secure random bytes, base64url-encoded without padding.
Result<std::string> random_token(std::size_t byte_count);
// base64url(SHA-256(verifier)), the "S256" method.
std::string code_challenge(std::string_view verifier);

}  // namespace vindra::auth
