/*
 * Decides what the windows do at start-up, on a close request and on the search shortcut.
 * close_action only maps a label and the tray's presence to an action; handle_window_event carries
 * it out, posting a quit or a hide to the main thread rather than doing it inside the event.
 */
#include "main/window_policy.h"

#include "desktop/desktop_commands.h"
#include "platform/main_thread.h"
#include "platform/tray.h"

namespace vindra::app {

using platform::Application;
using platform::WindowEvent;
using platform::WindowHandle;

namespace {

bool tray_exists(Application& app) {
  return platform::run_on_main([&app] { return app.tray().has_icon(kTrayId); });
}

}  // namespace

// Without a tray icon a hidden main window could not be brought back from there, so closing it
// ends the program. The sticky test is a prefix match: "sticky-12" asks its page, "sticky" closes
// normally.
CloseAction close_action(const std::string& label, bool tray_present) {
  if (label == "main") return tray_present ? CloseAction::Hide : CloseAction::ExitApplication;
  if (label == "desktop-search") return CloseAction::Hide;
  if (label.compare(0, 7, "sticky-") == 0) return CloseAction::AskStickyPage;
  return CloseAction::CloseNormally;
}

Status setup_app(Application& app) {
  auto state = app.state<desktop::DesktopState>();
  if (Status status = desktop::initialize(app, *state); !status) return status;
  // An autostarted launch stays out of sight only if the tray icon exists.
  if (!desktop::started_by_autostart(app.args()) || !tray_exists(app)) desktop::show_main(app);
  // After the main window, so that the notes left open are not hidden behind it.
  desktop::restore_sticky_notes(app, *state);
  return {};
}

void handle_window_event(Application& app, const WindowHandle& window, WindowEvent& event) {
  if (event.kind == WindowEvent::Kind::Destroyed) {
    if (auto state = app.state<desktop::DesktopState>()) desktop::sticky_window_destroyed(*state, window.label());
    return;
  }
  if (event.kind != WindowEvent::Kind::CloseRequested) return;
  switch (close_action(window.label(), tray_exists(app))) {
    case CloseAction::ExitApplication:
      // The window goes at once; the process once its page has saved.
      event.prevent_close = true;
      platform::post_to_main([&app] { desktop::quit_after_saving(app, *app.state<desktop::DesktopState>()); });
      break;
    case CloseAction::Hide:
      // The posted closure copies the handle, because the caller's is a temporary that is gone by
      // then.
      event.prevent_close = true;
      // Hiding from inside the close request would re-enter GTK; post it.
      platform::post_to_main([window] { (void)window.hide(); });
      break;
    case CloseAction::AskStickyPage:
      event.prevent_close = true;
      desktop::request_sticky_close(*app.state<desktop::DesktopState>(), window);
      break;
    case CloseAction::CloseNormally:
      break;
  }
}

void handle_search_shortcut(Application& app, platform::ShortcutState state) {
  // Acting on the release too would toggle the window twice per press.
  if (state == platform::ShortcutState::Released) return;
  auto search = app.get_window("desktop-search");
  if (!search) {
    desktop::open_search_in_background(app, *app.state<desktop::DesktopState>());
    return;
  }
  // Only a window known to be visible and focused gets hidden; a failed query counts as "no" and
  // reveals it.
  Result<bool> visible = search->is_visible();
  if (!visible || !*visible) {
    desktop::reveal_search(app, *search);
    return;
  }
  Result<bool> focused = search->is_focused();
  if (!focused || !*focused) {
    desktop::reveal_search(app, *search);
    return;
  }
  (void)search->hide();
}

}  // namespace vindra::app
