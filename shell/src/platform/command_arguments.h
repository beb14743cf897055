#pragma once
// Decoding of a command's JSON arguments: a missing key or a value of the
// wrong JSON type is refused with a text naming the argument and the command.

#include <optional>
#include <string>
#include <string_view>

#include "platform/json.h"
#include "platform/result.h"

namespace vindra::platform {

Result<std::string> string_argument(const Json& args, std::string_view key, std::string_view command);
Result<bool> bool_argument(const Json& args, std::string_view key, std::string_view command);
// Absent and null both mean "no value".
Result<std::optional<std::string>> optional_string_argument(const Json& args, std::string_view key,
                                                            std::string_view command);

}  // namespace vindra::platform
