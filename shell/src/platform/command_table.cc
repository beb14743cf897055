/*
 * Finds a command by name and runs its body where the entry says, sending the result to the call's
 * responder.
 */
#include "platform/command_table.h"

#include "platform/task_runtime.h"

namespace vindra::platform {

namespace {

void answer(const CommandResponder& responder, Result<Json> result) {
  if (result)
    responder.resolve(*result);
  else
    responder.reject(result.error());
}

}  // namespace

// The match is exact, and the first of equal names wins.
const CommandEntry* find_command(std::span<const CommandEntry> table, std::string_view name) {
  for (const CommandEntry& entry : table)
    if (entry.name == name) return &entry;
  return nullptr;
}

void run_command(TaskRuntime& runtime, Application& app, const CommandEntry& entry, CommandCall call) {
  // The task owns the call and a copy of the body, but app is held by reference and must outlive
  // it.
  auto run = [&app, body = entry.body, call = std::move(call)] {
    answer(call.responder, body(app, call.args, call.window));
  };
  switch (entry.runs) {
    case Runs::Sync:
      // Runs on the caller's thread, before this function returns.
      run();
      break;
    case Runs::Async:
      runtime.spawn(std::move(run));
      break;
    case Runs::Blocking:
      runtime.spawn_blocking(std::move(run));
      break;
  }
}

}  // namespace vindra::platform
