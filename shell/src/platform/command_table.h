#pragma once
// A table of commands pages may call: each entry's name, where it runs and
// the function that decodes the call's arguments and runs its body. The
// shell's built-in commands and the program's own are both such tables,
// generated from the bridge's declaration.

#include <span>
#include <string_view>

#include "platform/commands.h"
#include "platform/json.h"
#include "platform/result.h"

namespace vindra::platform {

class Application;
class TaskRuntime;

// Sync: on the main thread, at once. Async: a task of the runtime. Blocking:
// on the runtime's blocking pool (long network or disk work).
enum class Runs { Sync, Async, Blocking };

using CommandBody = Result<Json> (*)(Application& app, const Json& args, const WindowHandle& caller);

struct CommandEntry {
  std::string_view name;
  Runs runs;
  CommandBody body;
};

// The entry named exactly `name` (letter case counts), or null.
const CommandEntry* find_command(std::span<const CommandEntry> table, std::string_view name);

// Runs the call where its entry says (at once, or as a task of `runtime`) and
// answers it exactly once: the value, or the body's error text unchanged.
void run_command(TaskRuntime& runtime, Application& app, const CommandEntry& entry, CommandCall call);

}  // namespace vindra::platform
