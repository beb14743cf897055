/*
 * Creates the search window on demand and shows or hides it afterwards. show_search reveals a
 * window that already exists; otherwise a detached worker thread creates it and then reveals it.
 * The flag search_window_pending keeps a second request from starting another creation meanwhile.
 */
#include "desktop/search_window.h"

#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <thread>

#include "desktop/desktop_commands.h"

namespace vindra::desktop {

namespace {

constexpr const char* kSearchOpened = "desktop:search-opened";

platform::WindowConfig search_window_config() {
  platform::WindowConfig config;
  config.label = kSearchWindowLabel;
  config.page = "desktop-search.html";
  config.title = "Vindra";
  config.width = 660;
  config.height = 540;
  config.min_width = 480;
  config.min_height = 360;
  config.resizable = true;
  config.visible = false;
  config.decorations = false;
  config.always_on_top = true;
  config.skip_taskbar = true;
  config.center = true;
  return config;
}

void report_creation_failure(const std::string& error) {
  std::fprintf(stderr, "Could not create the Vindra search window: %s\n", error.c_str());
}

}  // namespace

Result<platform::WindowHandle> create_search_window(Application& app) {
  platform::WindowCallbacks callbacks;
  // Repeats the event that reveal_search sends, since that one can go out before the page has
  // loaded and begun to listen.
  callbacks.page_load_finished = [](const WindowHandle& window) { (void)window.emit(kSearchOpened, nullptr); };
  return app.create_window(search_window_config(), std::move(callbacks));
}

void reveal_search(Application&, const WindowHandle& window) {
  (void)window.show();
  (void)window.unminimize();
  (void)window.set_focus();
  (void)window.emit(kSearchOpened, nullptr);
}

void show_search(Application& app, DesktopState& state) {
  if (auto window = app.get_window(kSearchWindowLabel)) {
    reveal_search(app, *window);
    return;
  }
  open_search_in_background(app, state);
}

void open_search_in_background(Application& app, DesktopState& state) {
  // exchange returns the previous value: the first caller gets false and goes on, a second gets
  // true and leaves.
  if (state.search_window_pending.exchange(true)) return;
  try {
    // The detached thread holds references, so app and state must outlive it.
    std::thread([&app, &state] {
      Result<WindowHandle> window = create_search_window(app);
      // Cleared before the result is checked, so that a failed creation can be tried again by the
      // next request.
      state.search_window_pending.store(false);
      if (!window) {
        report_creation_failure(window.error());
        return;
      }
      reveal_search(app, *window);
    }).detach();
  } catch (const std::system_error&) {
    std::fprintf(stderr, "failed to spawn thread\n");
    std::abort();
  }
}

void show_main(Application& app) {
  if (auto main = app.get_window("main")) {
    (void)main->show();
    (void)main->unminimize();
    (void)main->set_focus();
  }
}

void hide_desktop_search(Application& app) {
  if (auto search = app.get_window(kSearchWindowLabel)) (void)search->hide();
}

Result<Json> show_desktop_search(Application& app, DesktopState& state) {
  // The command answers null without waiting for a window under creation; a failure there reaches
  // standard error only.
  show_search(app, state);
  return Json(nullptr);
}

}  // namespace vindra::desktop
