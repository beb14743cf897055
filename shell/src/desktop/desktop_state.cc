/*
 * Converts the interface language to and from its text, and reads or replaces single fields of
 * DesktopState under their own locks. Getters return copies, made before the lock is released, so
 * callers hold nothing that another thread can change.
 */
#include "desktop/desktop_state.h"

namespace vindra::desktop {

DesktopLocale locale_from_text(std::string_view text) {
  if (text == "en") return DesktopLocale::En;
  if (text == "es") return DesktopLocale::Es;
  // The match is exact: "en-US" or "EN" ends up here as well.
  return DesktopLocale::PtBr;
}

std::string_view locale_text(DesktopLocale locale) {
  switch (locale) {
    case DesktopLocale::En:
      return "en";
    case DesktopLocale::Es:
      return "es";
    case DesktopLocale::PtBr:
      // Leaves the switch for the final return, which also gives a value outside the enumerators a
      // text.
      break;
  }
  return "pt-BR";
}

Json OpenDocumentTarget::to_json() const {
  Json value = Json::object();
  value["workspaceId"] = workspace_id;
  value["documentId"] = document_id;
  return value;
}

DesktopLocale DesktopState::current_locale() {
  std::lock_guard lock(locale_mutex);
  return locale;
}

std::optional<std::string> DesktopState::current_shortcut() {
  std::lock_guard lock(search_shortcut_mutex);
  return search_shortcut;
}

std::optional<ShortcutIssue> DesktopState::current_issue() {
  std::lock_guard lock(shortcut_issue_mutex);
  return shortcut_issue;
}

void DesktopState::set_shortcut(std::optional<std::string> accelerator) {
  std::lock_guard lock(search_shortcut_mutex);
  search_shortcut = std::move(accelerator);
}

void DesktopState::set_issue(std::optional<ShortcutIssue> issue) {
  std::lock_guard lock(shortcut_issue_mutex);
  shortcut_issue = issue;
}

}  // namespace vindra::desktop
