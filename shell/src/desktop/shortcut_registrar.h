#pragma once
// What the desktop settings need of the global-shortcut facility: register
// and unregister one accelerator text.

#include <string>

#include "platform/result.h"

namespace vindra::platform {
class GlobalShortcuts;
}

namespace vindra::desktop {

class ShortcutRegistrar {
 public:
  virtual ~ShortcutRegistrar() = default;
  virtual Status register_accelerator(const std::string& accelerator) = 0;
  virtual Status unregister_accelerator(const std::string& accelerator) = 0;
};

// The application's global-shortcut facility (absent: every request fails).
class FacilityShortcuts : public ShortcutRegistrar {
 public:
  explicit FacilityShortcuts(platform::GlobalShortcuts* facility) : facility_(facility) {}
  Status register_accelerator(const std::string& accelerator) override;
  Status unregister_accelerator(const std::string& accelerator) override;

 private:
  platform::GlobalShortcuts* facility_;
};

}  // namespace vindra::desktop
