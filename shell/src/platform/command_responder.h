#pragma once
// The means to answer one call of a command from a page exactly once.

#include <functional>
#include <memory>
#include <string>

#include "platform/json.h"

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

}  // namespace vindra::platform
