/*
 * Screens text by size and bracket depth before nlohmann's parser builds anything from it, so
 * nested input is measured by one flat scan.
 */
#include "platform/json.h"

namespace vindra {

std::size_t json_nesting_depth(std::string_view text) {
  std::size_t depth = 0;
  std::size_t deepest = 0;
  bool in_string = false;
  bool escaped = false;
  for (char c : text) {
    if (in_string) {
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        in_string = false;
      continue;
    }
    switch (c) {
      case '"':
        in_string = true;
        break;
      case '[':
      case '{':
        if (++depth > deepest) deepest = depth;
        break;
      case ']':
      case '}':
        // A stray closer is ignored, since the unsigned depth would wrap below zero: "]][" gives a
        // deepest value of 1.
        if (depth > 0) --depth;
        break;
      default:
        break;
    }
  }
  return deepest;
}

std::optional<Json> parse_bounded_json(std::string_view text) {
  if (text.size() > kMaxJsonBytes || json_nesting_depth(text) > kMaxJsonDepth) return std::nullopt;
  Json parsed = Json::parse(text, nullptr, /*allow_exceptions=*/false);
  // Malformed text arrives here as a discarded value, not as an exception.
  if (parsed.is_discarded()) return std::nullopt;
  return parsed;
}

}  // namespace vindra
