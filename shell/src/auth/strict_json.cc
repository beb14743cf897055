/*
 * Parses a JSON text into a StrictObject and hands out its fields with their types checked. parse
 * enforces the limits, the object shape and the uniqueness of listed keys; the accessors then look
 * up one key at a time through find. Failures come back as short texts naming the field, which
 * callers may prefix.
 */
#include "auth/strict_json.h"

#include <algorithm>
#include <set>

namespace vindra::auth {
namespace {

std::string field_name(std::string_view key) { return "`" + std::string(key) + "`"; }

// nlohmann prefixes its messages with "[json.exception.<kind>] "; the rest reads well alone.
std::string reader_message(const std::exception& e) {
  std::string text = e.what();
  if (!text.empty() && text.front() == '[') {
    std::size_t end = text.find("] ");
    if (end != std::string::npos) text.erase(0, end + 2);
  }
  return text;
}

}  // namespace

Result<StrictObject> StrictObject::parse(std::string_view text, const std::vector<std::string_view>& listed_keys) {
  // Size and depth are checked on the raw text, before the parser builds anything from it.
  if (text.size() > kMaxJsonBytes) return make_error("the document is too large");
  if (json_nesting_depth(text) > kMaxJsonDepth) return make_error("the document is nested too deeply");
  std::set<std::string, std::less<>> seen;
  std::optional<std::string> duplicate;
  // The finished object holds one value per key, so repeats can only be noticed while parsing.
  // Depth 1 is the outermost object: a second "sub" there is recorded, one inside a nested object
  // is not. Returning true keeps every value.
  auto watch = [&](int depth, Json::parse_event_t event, Json& parsed) {
    if (event == Json::parse_event_t::key && depth == 1) {
      const std::string& key = parsed.get_ref<const std::string&>();
      bool listed = std::find(listed_keys.begin(), listed_keys.end(), key) != listed_keys.end();
      if (listed && !seen.insert(key).second && !duplicate) duplicate = key;
    }
    return true;
  };
  Json object;
  try {
    object = Json::parse(text.begin(), text.end(), watch);
  } catch (const std::exception& e) {
    return make_error(reader_message(e));
  }
  if (!object.is_object()) return make_error("expected a JSON object");
  if (duplicate) return make_error("duplicate field " + field_name(*duplicate));
  return StrictObject(std::move(object));
}

// The pointer leads into object_ and is valid only as long as this StrictObject.
const Json* StrictObject::find(std::string_view key) const {
  auto it = object_.find(std::string(key));
  return it == object_.end() ? nullptr : &*it;
}

// null is refused as a wrong type, while an empty string counts as present.
Result<std::string> StrictObject::required_string(std::string_view key) const {
  const Json* value = find(key);
  if (!value) return make_error("missing field " + field_name(key));
  if (!value->is_string()) return make_error("invalid type for " + field_name(key) + ": expected a string");
  return value->get<std::string>();
}

Result<std::optional<std::string>> StrictObject::optional_string(std::string_view key) const {
  const Json* value = find(key);
  if (!value || value->is_null()) return std::optional<std::string>();
  if (!value->is_string()) return make_error("invalid type for " + field_name(key) + ": expected a string");
  return std::optional<std::string>(value->get<std::string>());
}

Result<std::optional<std::int64_t>> StrictObject::optional_int64(std::string_view key) const {
  const Json* value = find(key);
  if (!value || value->is_null()) return std::optional<std::int64_t>();
  // nlohmann reports unsigned numbers as integers too, so this branch is left with the negative
  // ones.
  if (value->is_number_integer() && !value->is_number_unsigned()) {
    return std::optional<std::int64_t>(value->get<std::int64_t>());
  }
  if (value->is_number_unsigned()) {
    auto n = value->get<std::uint64_t>();
    // Non-negative numbers arrive unsigned: 3600 is converted here, while 9223372036854775808 is
    // one above the limit and falls through to the error. So does 3600.0, which is a
    // floating-point value.
    if (n <= static_cast<std::uint64_t>(INT64_MAX)) return std::optional<std::int64_t>(static_cast<std::int64_t>(n));
  }
  return make_error("invalid type for " + field_name(key) + ": expected a signed 64-bit integer");
}

Result<std::vector<std::string>> StrictObject::string_list_or_empty(std::string_view key) const {
  const Json* value = find(key);
  if (!value) return std::vector<std::string>();
  std::string wrong = "invalid type for " + field_name(key) + ": expected a list of strings";
  if (!value->is_array()) return make_error(wrong);
  std::vector<std::string> items;
  // One item that is not a string rejects the whole list; nothing is skipped.
  for (const auto& item : *value) {
    if (!item.is_string()) return make_error(wrong);
    items.push_back(item.get<std::string>());
  }
  return items;
}

}  // namespace vindra::auth
