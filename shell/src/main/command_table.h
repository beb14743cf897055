#pragma once
// The program's own commands: their table is generated from the bridge's
// declaration (manifest/bridge.json); their bodies, in command_table.cc, hand
// the decoded arguments to subsystems 3 and 4.

#include <span>

#include "generated/program_commands.h"
#include "platform/application.h"
#include "platform/command_arguments.h"
#include "platform/command_table.h"

namespace vindra::app {

using platform::CommandEntry;
using platform::Runs;

// Takes a call whose name is exactly one of the table's, decodes and runs it
// (in place, or as a task) and answers it once. Returns false for any other name.
bool dispatch_command(platform::Application& app, platform::CommandCall call);

using platform::bool_argument;
using platform::optional_string_argument;
using platform::string_argument;

}  // namespace vindra::app
