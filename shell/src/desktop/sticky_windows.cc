// Sticky-note windows and the three commands that open, pin and close them.

#include <gtk/gtk.h>

#include <chrono>

#include "desktop/desktop_commands.h"
#include "desktop/sticky_notes.h"
#include "platform/main_thread.h"
#include "platform/task_runtime.h"
#include "platform/web_window.h"

namespace vindra::desktop {

namespace {

// Bounds the wait for a re-created window: 20 attempts with a pause between them make 19 pauses of
// 50 ms, at most 950 ms of sleeping.
constexpr int kRecreateAttempts = 20;
constexpr std::chrono::milliseconds kRecreatePause{50};

Error not_a_sticky_note() { return make_error("A janela não é uma nota adesiva."); }
Error invalid_document_id() {
  return make_error("O identificador do documento não pode ser usado para uma janela de nota adesiva.");
}

platform::WindowConfig sticky_window_config(const StickyNoteRecord& record, DesktopLocale locale) {
  platform::WindowConfig config;
  // The inverse of sticky_document_id, which the pin and close commands use to learn from the
  // label which note is calling.
  config.label = std::string(kStickyLabelPrefix) + record.document_id;
  config.page = sticky_note_page(record);
  config.title = sticky_note_title(locale);
  config.width = 360;
  config.height = 420;
  config.min_width = 280;
  config.min_height = 240;
  config.resizable = true;
  config.decorations = true;
  config.always_on_top = record.pinned;
  config.skip_taskbar = false;
  config.center = true;
  // Shown once the title bar has lost its maximize button (below).
  config.visible = false;
  return config;
}

// A note keeps its small size: the window manager offers no maximize.
void forbid_maximize(Application& app, const std::string& label) {
  // GTK calls belong on the main thread. The lambda holds references to this function's arguments,
  // so it has to finish before the function returns.
  platform::run_on_main([&app, &label] {
    platform::WebWindow* window = app.find_window(label);
    if (!window) return;
    GtkWidget* widget = GTK_WIDGET(window->gtk_window());
    // The window is still hidden and may have no GdkWindow yet; realizing creates it, and without
    // it the next call would have nothing to act on.
    gtk_widget_realize(widget);
    // The flags list what is allowed. GDK_FUNC_ALL must stay out, since with it the listed
    // functions are the ones removed.
    gdk_window_set_functions(
        gtk_widget_get_window(widget),
        static_cast<GdkWMFunction>(GDK_FUNC_RESIZE | GDK_FUNC_MOVE | GDK_FUNC_MINIMIZE | GDK_FUNC_CLOSE));
  });
}

// Shows, unminimizes and focuses the window, each failure dropped; false when there is none.
bool bring_forward(Application& app, const std::string& label) {
  auto window = app.get_window(label);
  if (!window) return false;
  (void)window->show();
  (void)window->unminimize();
  (void)window->set_focus();
  return true;
}

}  // namespace

Result<WindowHandle> create_sticky_window(Application& app, const StickyNoteRecord& record, DesktopLocale locale) {
  // Repeated here although open_sticky_note checks too: restored notes come straight from the
  // settings file, where parsing tests the length but not the characters.
  if (!is_valid_sticky_document_id(record.document_id)) return invalid_document_id();
  platform::WindowCallbacks callbacks;
  // Carries title changes reported for the page over to the window's own title, replacing the
  // localized one set at creation.
  callbacks.title_changed = [](const WindowHandle& window, const std::string& title) { (void)window.set_title(title); };
  Result<WindowHandle> window = app.create_window(sticky_window_config(record, locale), std::move(callbacks));
  if (!window) return window;
  forbid_maximize(app, window->label());
  (void)window->show();
  return window;
}

Result<Json> open_sticky_note(Application& app, DesktopState& state, const std::string& workspace_id,
                              const std::string& document_id) {
  // Refused before anything is stored: such a note could never get a window.
  if (!is_valid_sticky_document_id(document_id)) return invalid_document_id();
  if (!is_bounded_identifier(workspace_id)) return make_error("O identificador do espaço de trabalho é longo demais.");

  const std::string label = std::string(kStickyLabelPrefix) + document_id;
  // A note that already has a window is only brought to the front: the settings are not touched
  // and the given workspaceId is not compared with the stored one.
  if (bring_forward(app, label)) return Json(nullptr);

  StickyNoteRecord record;
  Status saved = update_sticky_notes(SettingsFile::of(app, state), [&](StickyNoteList& list) {
    if (StickyNoteRecord* found = list.find(document_id)) {
      found->open = true;
      // Copied, because the list exists only during the update while the window is created after
      // it. A known note keeps its stored workspace and pinned state; the arguments fill in a new
      // one only.
      record = *found;
    } else {
      record = StickyNoteRecord{workspace_id, document_id, false, true};
      list.append(record);
    }
    return true;
  });
  // A failed save is reported and the command carries on to the window.
  report_unsaved_settings(app, "sticky notes", saved);

  Result<WindowHandle> window = create_sticky_window(app, record, state.current_locale());
  // Another call for the same note (a double click) created it meanwhile.
  if (!window && bring_forward(app, label)) return Json(nullptr);
  // Reached when creation failed and no window with this label exists either, so the creation
  // error is the real answer.
  if (!window) return make_error(window.error());
  return Json(nullptr);
}

// Changes the pinned state by storing it, destroying the calling window and creating it again from
// the stored record. That way both the always-on-top setting and the "pinned" parameter of the
// page address take the new value.
Result<Json> set_sticky_note_pinned(Application& app, DesktopState& state, const WindowHandle& caller, bool pinned) {
  std::optional<std::string> document_id = sticky_document_id(caller.label());
  if (!document_id) return not_a_sticky_note();

  std::optional<StickyNoteRecord> record;
  Status saved = update_sticky_notes(SettingsFile::of(app, state), [&](StickyNoteList& list) {
    StickyNoteRecord* found = list.find(*document_id);
    // Leaves `record` empty, which ends the command below before the window is destroyed; an
    // unknown note keeps its window.
    if (!found) return false;
    found->pinned = pinned;
    found->open = true;
    record = *found;
    return true;
  });
  report_unsaved_settings(app, "sticky notes", saved);
  if (!record) return make_error("A nota adesiva não foi encontrada.");

  if (Status destroyed = caller.destroy(); !destroyed) return make_error(destroyed.error());

  const DesktopLocale locale = state.current_locale();
  std::string last_error;
  // Creation can fail while the destroyed window's label is still in use, so it is tried again
  // after a pause. Any other error is retried as well, and the last one is returned.
  for (int attempt = 1; attempt <= kRecreateAttempts; ++attempt) {
    Result<WindowHandle> window = create_sticky_window(app, *record, locale);
    if (window) return Json(nullptr);
    last_error = window.error();
    if (attempt < kRecreateAttempts) platform::TaskRuntime::sleep_for(kRecreatePause);
  }
  return make_error(last_error);
}

// Serves the page's own close command and the forced close of an overdue request; both identify
// the note by the window's label.
Result<Json> close_sticky_note(const WindowHandle& caller) {
  // Only a note may close itself this way: no page can destroy "main".
  std::optional<std::string> document_id = sticky_document_id(caller.label());
  if (!document_id) return not_a_sticky_note();

  Application& app = caller.application();
  // Without the state there is nowhere to record the change, but the window is still destroyed.
  if (auto state = app.state<DesktopState>()) {
    Status saved = update_sticky_notes(SettingsFile::of(app, *state), [&](StickyNoteList& list) {
      StickyNoteRecord* found = list.find(*document_id);
      if (!found) return false;
      // Stored before the window goes, so the next start does not restore the note. A failed save
      // or a note missing from the list does not keep the window open.
      found->open = false;
      return true;
    });
    report_unsaved_settings(app, "sticky notes", saved);
  }
  if (Status destroyed = caller.destroy(); !destroyed) return make_error(destroyed.error());
  return Json(nullptr);
}

}  // namespace vindra::desktop
