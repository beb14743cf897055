#pragma once
// Sticky notes: the stored list under "stickyNotes" and the window of a note.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/desktop_state.h"
#include "desktop/settings_file.h"
#include "platform/application.h"
#include "platform/json.h"
#include "platform/result.h"

namespace vindra::desktop {

struct StickyNoteRecord {
  std::string workspace_id;
  std::string document_id;
  bool pinned = false;
  bool open = false;
  Json to_json() const;
  bool operator==(const StickyNoteRecord&) const = default;
};

// One stored element: an object with the record's keys, or an array of
// workspaceId, documentId and optionally pinned and open.
std::optional<StickyNoteRecord> parse_sticky_note(const Json& element);

// The stored list. An element that cannot be read stays in its place, as it
// was, so writing the list back never loses it; lookups see only records.
class StickyNoteList {
 public:
  // A missing value, or one that is not an array, is an empty list.
  static StickyNoteList from_json(const std::optional<Json>& stored);
  Json to_json() const;

  std::vector<StickyNoteRecord> records() const;
  // The first record with exactly this documentId.
  StickyNoteRecord* find(std::string_view document_id);
  void append(StickyNoteRecord record);

 private:
  struct Entry {
    std::optional<StickyNoteRecord> record;
    Json unreadable;  // the element as stored, when `record` is empty
  };
  std::vector<Entry> entries_;
};

inline constexpr std::string_view kStickyLabelPrefix = "sticky-";

// The documentId of a sticky-note window: the rest of a label that begins
// with "sticky-" and has at least one more character.
std::optional<std::string> sticky_document_id(std::string_view label);
// The program's identifiers are UUIDs; a stored or given one longer than this
// is refused, so a page cannot grow the settings file without bound.
inline constexpr std::size_t kMaxIdentifierLength = 128;
bool is_bounded_identifier(std::string_view identifier);

// Whether "sticky-" + documentId makes a window label: one to
// kMaxIdentifierLength characters, each an ASCII letter or digit, "-", "/",
// ":" or "_".
bool is_valid_sticky_document_id(std::string_view document_id);

// The page of a note's window, with both identifiers percent-encoded.
std::string sticky_note_page(const StickyNoteRecord& record);
std::string sticky_note_title(DesktopLocale locale);

StickyNoteList read_sticky_notes(const SettingsFile& settings);
// Reads the list, lets `change` edit it (false: nothing to write) and writes
// it back, serialised with every other change of the settings file. Fails
// with the store's text when the list could not be written.
Status update_sticky_notes(const SettingsFile& settings, const std::function<bool(StickyNoteList&)>& change);

// Creates a note's window, shown and focused, above other windows when pinned.
Result<platform::WindowHandle> create_sticky_window(platform::Application& app, const StickyNoteRecord& record,
                                                    DesktopLocale locale);

}  // namespace vindra::desktop
