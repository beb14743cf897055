#pragma once
// Text encodings every layer shares, written once: base64 in both alphabets,
// percent escapes, and valid UTF-8.

#include <optional>
#include <string>
#include <string_view>

namespace vindra::platform {

// Standard base64 with "=" padding.
std::string base64_encode(std::string_view bytes);
// Standard base64 with padding; ASCII white space is skipped. Nothing when any
// other character is out of place or the unused low bits of the last
// character are not zero, so every text has one decoding at most.
std::optional<std::string> base64_decode(std::string_view text);

// Base64 with the URL-safe alphabet and no padding.
std::string base64url_encode(std::string_view bytes);
// Strict: "=" and any other outside character are refused, and the unused low
// bits of the last character must be zero.
std::optional<std::string> base64url_decode(std::string_view text);

// Every byte but the unreserved ones (letters, digits, "-", ".", "_", "~") as
// "%XX": one URL path segment or query value.
std::string percent_encode(std::string_view text);
// "%XX" becomes its byte; a "%" not followed by two hex digits stays as it is.
// With `plus_is_space` (form encoding) "+" is a blank. The result is bytes,
// not necessarily UTF-8.
std::string percent_decode(std::string_view text, bool plus_is_space = false);

// Text with invalid UTF-8 sequences replaced by U+FFFD.
std::string to_valid_utf8(std::string_view bytes);

}  // namespace vindra::platform
