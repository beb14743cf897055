#pragma once
// The program's own commands: their names, where they run, how their
// arguments are decoded, and which body answers them.

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/application.h"
#include "platform/command_arguments.h"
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

using platform::bool_argument;
using platform::optional_string_argument;
using platform::string_argument;

}  // namespace vindra::app
