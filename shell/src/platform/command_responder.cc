/*
 * Passes the first answer to the sink and drops later ones, using one flag shared by all copies.
 */
#include "platform/command_responder.h"

#include <atomic>

namespace vindra::platform {

struct CommandResponder::Slot {
  Sink sink;
  std::atomic<bool> answered{false};
};

CommandResponder::CommandResponder(Sink sink) : slot_(std::make_shared<Slot>()) { slot_->sink = std::move(sink); }

void CommandResponder::resolve(const Json& value) const {
  // The exchange returns the old value, so of two racing threads only one sees false and goes on.
  if (slot_->answered.exchange(true)) return;
  slot_->sink(true, value.dump(-1, ' ', false, Json::error_handler_t::replace));
}

void CommandResponder::reject(std::string error_text) const {
  if (slot_->answered.exchange(true)) return;
  slot_->sink(false, std::move(error_text));
}

bool CommandResponder::answered() const { return slot_->answered.load(); }

}  // namespace vindra::platform
