#pragma once
// The tray icon "vindra-tray", its menu in the user's language and the
// handlers of its events.

#include <string>
#include <vector>

#include "desktop/desktop_state.h"
#include "platform/application.h"
#include "platform/result.h"
#include "platform/tray.h"

namespace vindra::desktop {

inline constexpr const char* kTrayIconId = "vindra-tray";

std::vector<platform::TrayMenuItem> tray_menu(DesktopLocale locale);

// Builds the icon with its menu; the tray host keeps it for the life of the
// application. Fails when the desktop offers no tray.
Status create_tray(platform::Application& app, DesktopState& state, DesktopLocale locale);

void handle_tray_icon_event(platform::Application& app, const platform::TrayClick& click);
void handle_tray_menu_event(platform::Application& app, DesktopState& state, const std::string& item_id);

// Gives the icon, when it exists, the menu of the state's current language.
// Failures are dropped and the old menu stays.
void rebuild_tray_menu(platform::Application& app, DesktopState& state);

}  // namespace vindra::desktop
