/*
 * Passes requests to register or unregister an accelerator on to the platform facility it holds by
 * pointer, and answers with an error instead when that pointer is null.
 */
#include "desktop/shortcut_registrar.h"

#include "platform/global_shortcuts.h"

namespace vindra::desktop {

namespace {
Error no_facility() { return make_error("the global-shortcut facility is not available"); }
}  // namespace

Status FacilityShortcuts::register_accelerator(const std::string& accelerator) {
  if (!facility_) return no_facility();
  return facility_->register_shortcut(accelerator);
}

Status FacilityShortcuts::unregister_accelerator(const std::string& accelerator) {
  if (!facility_) return no_facility();
  return facility_->unregister_shortcut(accelerator);
}

}  // namespace vindra::desktop
