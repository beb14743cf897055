#pragma once
// Tray icons with menus, created at run time on the main thread.

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/result.h"

namespace vindra::platform {

struct TrayMenuItem {
  std::string id;  // empty for a separator
  std::string text;
  static TrayMenuItem separator() { return {}; }
};

struct TrayClick {
  enum class Button { Left, Middle, Right };
  enum class Phase { Up, Down, Double };
  Button button = Button::Left;
  Phase phase = Phase::Up;
};

struct TrayIconSpec {
  std::string id;
  std::string tooltip;
  int icon_width = 0;
  int icon_height = 0;
  std::span<const std::uint8_t> icon_rgba;
  std::vector<TrayMenuItem> menu;
  std::function<void(const std::string& item_id)> on_menu_item;
  std::function<void(const TrayClick&)> on_click;
};

// The tray host. Main thread only.
class TrayHost {
 public:
  virtual ~TrayHost() = default;
  virtual Status create_icon(TrayIconSpec spec) = 0;
  virtual bool has_icon(const std::string& id) const = 0;
  virtual Status set_menu(const std::string& id, std::vector<TrayMenuItem> menu) = 0;
};

// The desktop's tray (StatusNotifierItem through an app-indicator library
// loaded at run time).
std::unique_ptr<TrayHost> make_system_tray_host(const std::string& application_id);

}  // namespace vindra::platform
