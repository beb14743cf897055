#pragma once
// What the desktop integration keeps for the life of the process.

#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/json.h"

namespace vindra::desktop {

enum class DesktopLocale { PtBr, En, Es };

// Exactly "en" and "es" select those languages; every other text is pt-BR.
DesktopLocale locale_from_text(std::string_view text);
std::string_view locale_text(DesktopLocale locale);

enum class ShortcutIssue { Unavailable };

struct OpenDocumentTarget {
  std::string workspace_id;
  std::string document_id;
  Json to_json() const;
};

struct DesktopState {
  std::mutex search_shortcut_mutex;
  std::optional<std::string> search_shortcut;

  std::mutex shortcut_issue_mutex;
  std::optional<ShortcutIssue> shortcut_issue;

  std::mutex pending_document_mutex;
  std::optional<OpenDocumentTarget> pending_document;

  std::mutex locale_mutex;
  DesktopLocale locale = DesktopLocale::PtBr;

  std::atomic<bool> search_window_pending{false};
};

}  // namespace vindra::desktop
