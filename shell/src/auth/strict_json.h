#pragma once
// Reads a provider document strictly: the whole text is one JSON object;
// a listed key given twice, a required key missing or a value of the wrong
// type makes it unreadable; unlisted keys are ignored.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json.h"
#include "platform/result.h"

namespace vindra::auth {

class StrictObject {
 public:
  // `listed_keys`: the keys the record reads (duplicates among them are refused).
  static Result<StrictObject> parse(std::string_view text, const std::vector<std::string_view>& listed_keys);

  Result<std::string> required_string(std::string_view key) const;
  // Absent or null: nothing.
  Result<std::optional<std::string>> optional_string(std::string_view key) const;
  // Absent or null: nothing. A number that is no signed 64-bit integer is refused.
  Result<std::optional<std::int64_t>> optional_int64(std::string_view key) const;
  // Absent: an empty list. null is refused.
  Result<std::vector<std::string>> string_list_or_empty(std::string_view key) const;

 private:
  explicit StrictObject(Json object) : object_(std::move(object)) {}
  const Json* find(std::string_view key) const;
  Json object_;
};

}  // namespace vindra::auth
