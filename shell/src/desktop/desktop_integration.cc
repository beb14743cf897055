/*
 * Answers desktop commands from DesktopState and from windows looked up by label. A document to
 * open is stored as pending before the main window hears of it, so a page that misses the event
 * can still collect it through take_pending_desktop_document. The settings answer is built from
 * copies made under the state's locks, while the autostart flag comes from the caller.
 */
#include <string_view>

#include "desktop/desktop_commands.h"
#include "platform/autostart.h"

namespace vindra::desktop {

namespace {
Error not_yet() { return make_error("Este recurso do computador ainda não está disponível."); }
}  // namespace

bool started_by_autostart(const std::vector<std::string>& args) {
  for (const auto& arg : args) {
    if (arg == "--autostart") return true;
  }
  return false;
}

Status initialize(Application&, DesktopState&) { return {}; }

void show_main(Application& app) {
  if (auto main = app.get_window("main")) {
    (void)main->show();
    (void)main->unminimize();
    (void)main->set_focus();
  }
}

void open_search_in_background(Application&, DesktopState&) {}
void reveal_search(Application&, const WindowHandle&) {}

bool autostart_enabled(Application& app) {
  auto* autostart = app.facility<platform::Autostart>();
  if (!autostart) return false;
  Result<bool> enabled = autostart->is_enabled();
  // The first test asks whether the query succeeded, the second reads its answer, so a failed
  // query counts as off, just like an absent facility.
  return enabled && *enabled;
}

Json settings_from_state(DesktopState& state, bool autostart) {
  std::optional<std::string> shortcut;
  std::optional<ShortcutIssue> issue;
  {
    // This lock is still held while the issue is copied, so no new accelerator can be stored
    // between the two reads. The JSON is built after both are released.
    std::lock_guard shortcut_lock(state.search_shortcut_mutex);
    shortcut = state.search_shortcut;
    std::lock_guard issue_lock(state.shortcut_issue_mutex);
    issue = state.shortcut_issue;
  }
  Json settings = Json::object();
  settings["searchShortcut"] = shortcut ? Json(*shortcut) : Json(nullptr);
  settings["shortcutIssue"] = issue ? Json("unavailable") : Json(nullptr);
  settings["autostartEnabled"] = autostart;
  return settings;
}

Result<Json> sync_desktop_locale(Application&, DesktopState& state, const std::string& locale) {
  std::lock_guard lock(state.locale_mutex);
  state.locale = locale_from_text(locale);
  return Json(nullptr);
}
Result<Json> set_desktop_autostart(Application&, DesktopState&, bool) { return not_yet(); }
Result<Json> set_search_shortcut(Application&, DesktopState&, std::optional<std::string>) { return not_yet(); }
Result<Json> show_desktop_search(Application&, DesktopState&) { return Json(nullptr); }
void hide_desktop_search(Application&) {}

Result<Json> open_desktop_document(Application& app, DesktopState& state, OpenDocumentTarget target) {
  {
    std::lock_guard lock(state.pending_document_mutex);
    // Copied, not moved, because the event below needs the target too. A newer document replaces
    // one not yet taken.
    state.pending_document = target;
  }
  auto main = app.get_window("main");
  // The target stays pending on this error and on a failed emit.
  if (!main) return make_error("A janela principal do Vindra não está disponível.");
  (void)main->unminimize();
  (void)main->show();
  (void)main->set_focus();
  if (Status sent = main->emit("desktop:open-document", target.to_json()); !sent) return make_error(sent.error());
  if (auto search = app.get_window("desktop-search")) (void)search->hide();
  return Json(nullptr);
}

Json take_pending_desktop_document(DesktopState& state) {
  std::lock_guard lock(state.pending_document_mutex);
  // Reading and clearing share one lock section, so two callers can't both receive the same
  // document.
  std::optional<OpenDocumentTarget> target = std::exchange(state.pending_document, std::nullopt);
  return target ? target->to_json() : Json(nullptr);
}

void clear_pending_desktop_document(DesktopState& state) {
  std::lock_guard lock(state.pending_document_mutex);
  state.pending_document.reset();
}

Result<Json> open_sticky_note(Application&, DesktopState&, const std::string&, const std::string&) {
  return not_yet();
}
Result<Json> set_sticky_note_pinned(Application&, DesktopState&, const WindowHandle&, bool) { return not_yet(); }
Result<Json> close_sticky_note(const WindowHandle&) { return not_yet(); }

}  // namespace vindra::desktop
