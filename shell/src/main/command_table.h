#pragma once
// The program's own commands: their names, where they run, how their
// arguments are decoded, and which body answers them.

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/application.h"
#include "platform/commands.h"
#include "platform/json.h"
#include "platform/result.h"

namespace vindra::app {

enum class Placement { Sync, Async };

using CommandBody =
    std::function<Result<Json>(platform::Application&, const Json& args, const platform::WindowHandle& caller)>;

struct CommandEntry {
  std::string_view name;
  Placement placement;
  CommandBody body;
};

// The seventeen commands, in a fixed order.
std::span<const CommandEntry> command_table();

// Takes a call whose name is exactly one of the table's, decodes and runs it
// (in place, or as a task) and answers it once. Returns false for any other name.
bool dispatch_command(platform::Application& app, platform::CommandCall call);

// Argument decoding: a missing key or a value of the wrong JSON type is
// refused with a text naming the argument and the command.
Result<std::string> string_argument(const Json& args, std::string_view key, std::string_view command);
Result<bool> bool_argument(const Json& args, std::string_view key, std::string_view command);
// Absent and null both mean "no value".
Result<std::optional<std::string>> optional_string_argument(const Json& args, std::string_view key,
                                                            std::string_view command);

}  // namespace vindra::app
