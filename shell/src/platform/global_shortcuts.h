#pragma once
// System-wide keyboard shortcuts. One handler receives every registered
// shortcut's presses and releases, on the facility's listener thread.

#include <functional>
#include <memory>
#include <string>

#include "platform/facility.h"
#include "platform/result.h"

namespace vindra::platform {

enum class ShortcutState { Pressed, Released };

class GlobalShortcuts : public Facility {
 public:
  using Handler = std::function<void(const std::string& accelerator, ShortcutState state)>;
  explicit GlobalShortcuts(Handler handler);
  ~GlobalShortcuts() override;
  std::string_view name() const override { return "global-shortcuts"; }
  Status initialize(Application& app) override;
  void application_exiting() override;

  // Fails on an accelerator that cannot be parsed or that the desktop will not grant.
  Status register_shortcut(const std::string& accelerator);
  Status unregister_shortcut(const std::string& accelerator);
  bool is_registered(const std::string& accelerator) const;

  class Backend;

 private:
  Handler handler_;
  std::unique_ptr<Backend> backend_;
};

}  // namespace vindra::platform
