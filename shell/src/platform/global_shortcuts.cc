#include "platform/global_shortcuts.h"

namespace vindra::platform {

class GlobalShortcuts::Backend {};

GlobalShortcuts::GlobalShortcuts(Handler handler) : handler_(std::move(handler)) {}
GlobalShortcuts::~GlobalShortcuts() = default;

Status GlobalShortcuts::initialize(Application&) { return {}; }
void GlobalShortcuts::application_exiting() {}

Status GlobalShortcuts::register_shortcut(const std::string& accelerator) {
  return make_error("system-wide shortcuts are not available on this desktop: " + accelerator);
}
Status GlobalShortcuts::unregister_shortcut(const std::string&) { return {}; }
bool GlobalShortcuts::is_registered(const std::string&) const { return false; }

}  // namespace vindra::platform
