#pragma once
// What the desktop integration keeps for the life of the process.

#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "desktop/program_quit.h"
#include "desktop/sticky_close_requests.h"
#include "platform/json.h"

namespace vindra::desktop {

// The language of the tray menu, of sticky-note window titles and of the file chooser.
enum class DesktopLocale { PtBr, En, Es };

// Exactly "en" and "es" select those languages; every other text is pt-BR.
DesktopLocale locale_from_text(std::string_view text);
std::string_view locale_text(DesktopLocale locale);

enum class ShortcutIssue { Unavailable };

struct OpenDocumentTarget {
  std::string workspace_id;
  std::string document_id;
  Json to_json() const;
  bool operator==(const OpenDocumentTarget&) const = default;
};

// Each field has a lock of its own, taken alone; only the settings snapshot
// takes two (accelerator, then issue).
struct DesktopState {
  std::mutex search_shortcut_mutex;
  std::optional<std::string> search_shortcut;

  std::mutex shortcut_issue_mutex;
  std::optional<ShortcutIssue> shortcut_issue;

  std::mutex pending_document_mutex;
  std::optional<OpenDocumentTarget> pending_document;

  std::mutex locale_mutex;
  DesktopLocale locale = DesktopLocale::PtBr;

  // True while a worker thread creates the search window.
  std::atomic<bool> search_window_pending{false};

  // Serialises every read-modify-write of "desktop-settings.json", so that
  // commands running at once on different threads never undo each other's
  // changes. It may be held while taking `locale_mutex`, never the reverse.
  std::mutex settings_file_mutex;

  // Main thread only, like the windows they concern.
  StickyCloseRequests sticky_close_requests;
  ProgramQuit program_quit;

  // Short lock sections of one field each.
  DesktopLocale current_locale();
  std::optional<std::string> current_shortcut();
  std::optional<ShortcutIssue> current_issue();
  void set_shortcut(std::optional<std::string> accelerator);
  void set_issue(std::optional<ShortcutIssue> issue);
};

}  // namespace vindra::desktop
