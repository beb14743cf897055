#pragma once
// The start-up hook, the window-close policy and the search-shortcut handler.

#include <string>

#include "platform/application.h"
#include "platform/global_shortcuts.h"

namespace vindra::app {

inline constexpr const char* kTrayId = "vindra-tray";

// What a close request does to a window, by its label.
enum class CloseAction { ExitApplication, Hide, AskStickyPage, CloseNormally };
CloseAction close_action(const std::string& label, bool tray_exists);

Status setup_app(platform::Application& app);
void handle_window_event(platform::Application& app, const platform::WindowHandle& window,
                         platform::WindowEvent& event);
void handle_search_shortcut(platform::Application& app, platform::ShortcutState state);

}  // namespace vindra::app
