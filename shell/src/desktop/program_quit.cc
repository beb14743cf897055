// Quitting: the windows go at once, the process once their pages have saved.

#include "desktop/program_quit.h"

#include <glib.h>

#include "desktop/desktop_commands.h"
#include "platform/main_thread.h"

namespace vindra::desktop {

namespace {

// Ends the program once the quit has waited long enough; the source goes with its one run.
void exit_after_patience(Application& app) {
  g_timeout_add_full(
      G_PRIORITY_DEFAULT, static_cast<guint>(ProgramQuit::kPatience.count()),
      [](gpointer data) -> gboolean {
        static_cast<Application*>(data)->exit(0);
        return G_SOURCE_REMOVE;
      },
      &app, nullptr);
}

}  // namespace

bool ProgramQuit::begin(std::set<std::string, std::less<>> labels) {
  if (under_way_) return false;
  under_way_ = true;
  waiting_ = std::move(labels);
  return true;
}

bool ProgramQuit::page_done(std::string_view label) {
  auto found = waiting_.find(label);
  if (!under_way_ || found == waiting_.end()) return false;
  waiting_.erase(found);
  return waiting_.empty();
}

Json input_mark(const WindowHandle& window) {
  Result<std::uint64_t> keys = window.key_releases_delivered();
  return Json{{"keys", keys ? *keys : 0}};
}

bool quit_waits_for(std::string_view label) { return label == "main" || label.starts_with("sticky-"); }

void quit_after_saving(Application& app, DesktopState& state) {
  platform::run_on_main([&app, &state] {
    std::set<std::string, std::less<>> labels;
    for (const auto& [label, window] : app.windows()) {
      if (quit_waits_for(label)) labels.insert(label);
    }
    if (!state.program_quit.begin(labels)) return;
    if (labels.empty()) {
      app.exit(0);
      return;
    }
    // The person sees the program gone at once. The notes stay shown until
    // the end: where they stand is remembered for the next start.
    for (const char* label : {"main", "desktop-search"}) {
      if (auto window = app.get_window(label)) (void)window->hide();
    }
    for (const std::string& label : labels) {
      const WindowHandle window(&app, label);
      if (window.emit("desktop:quit-requested", input_mark(window))) continue;
      // A page that cannot be asked cannot answer.
      if (state.program_quit.page_done(label)) app.exit(0);
    }
    exit_after_patience(app);
  });
}

void ready_to_quit(Application& app, DesktopState& state, const WindowHandle& caller) {
  platform::run_on_main([&app, &state, &caller] {
    if (state.program_quit.page_done(caller.label())) app.exit(0);
  });
}

}  // namespace vindra::desktop
