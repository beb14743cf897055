#pragma once
// One call of a command from a page, and who takes the program's own.

#include <functional>
#include <string>

#include "platform/command_responder.h"
#include "platform/json.h"
#include "platform/window_handle.h"

namespace vindra::platform {

struct CommandCall {
  std::string command;
  Json args;            // always an object
  WindowHandle window;  // the calling window
  CommandResponder responder;
};

// Takes a call of one of the program's own commands and answers it; returns
// false for a name it does not know.
using CommandDispatcher = std::function<bool(CommandCall call)>;

}  // namespace vindra::platform
