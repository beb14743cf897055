#pragma once
// Base64 with the URL-safe alphabet and no padding. Decoding is strict: "="
// and any other outside character are refused, and the unused low bits of the
// last character must be zero, so every text has one decoding at most.

#include <optional>
#include <string>
#include <string_view>

namespace vindra::auth {

std::string base64url_encode(std::string_view bytes);
std::optional<std::string> base64url_decode(std::string_view text);

}  // namespace vindra::auth
