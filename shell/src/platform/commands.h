#pragma once
// One call of a command from a page, and the means to answer it exactly once.

#include <functional>
#include <memory>
#include <string>

#include "platform/json.h"
#include "platform/window_handle.h"

namespace vindra::platform {

// Answers a page's call. Copies share one answer slot: the first resolve or
// reject wins and later ones are ignored. Safe to use from any thread.
class CommandResponder {
 public:
  using Sink = std::function<void(bool ok, std::string payload)>;  // payload: JSON text, or error text
  explicit CommandResponder(Sink sink);
  void resolve(const Json& value) const;
  void reject(std::string error_text) const;
  bool answered() const;

 private:
  struct Slot;
  std::shared_ptr<Slot> slot_;
};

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
