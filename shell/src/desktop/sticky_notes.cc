/*
 * Turns the stored "stickyNotes" value into records and back, and derives a note's window label,
 * page address and title. Reading goes through StickyNoteList::from_json, which tries each element
 * with parse_sticky_note and keeps the raw JSON of those it refuses. Changes go through
 * update_sticky_notes, which parses the current value, lets the caller edit the list and
 * serialises it again in the same order. The identifier checks here are shared with the window
 * code, which applies the stricter one before it uses a documentId in a label.
 */
#include "desktop/sticky_notes.h"

#include "platform/encoding.h"

namespace vindra::desktop {

namespace {

std::optional<StickyNoteRecord> parse_object(const Json& element) {
  StickyNoteRecord record;
  bool has_workspace = false;
  bool has_document = false;
  // Keys may come in any order and unknown ones are skipped, but a known key of the wrong type
  // makes the whole element unreadable. Missing "pinned" or "open" stay false.
  for (const auto& [key, value] : element.items()) {
    if (key == "workspaceId" || key == "documentId") {
      if (!value.is_string()) return std::nullopt;
      (key == "workspaceId" ? record.workspace_id : record.document_id) = value.get<std::string>();
      (key == "workspaceId" ? has_workspace : has_document) = true;
    } else if (key == "pinned" || key == "open") {
      if (!value.is_boolean()) return std::nullopt;
      (key == "pinned" ? record.pinned : record.open) = value.get<bool>();
    }
  }
  if (!has_workspace || !has_document) return std::nullopt;
  // Checks length alone: 128 characters pass, 129 make the element unreadable. Characters unfit
  // for a label still give a record here and are refused when its window is created.
  if (!is_bounded_identifier(record.workspace_id) || !is_bounded_identifier(record.document_id)) return std::nullopt;
  return record;
}

// The position decides the meaning: ["w1", "d1", true] gives workspace w1, document d1, pinned,
// and not open because the fourth element is absent.
std::optional<StickyNoteRecord> parse_array(const Json& element) {
  if (element.size() < 2 || element.size() > 4) return std::nullopt;
  if (!element[0].is_string() || !element[1].is_string()) return std::nullopt;
  StickyNoteRecord record{element[0].get<std::string>(), element[1].get<std::string>()};
  if (element.size() > 2) {
    if (!element[2].is_boolean()) return std::nullopt;
    record.pinned = element[2].get<bool>();
  }
  if (element.size() > 3) {
    if (!element[3].is_boolean()) return std::nullopt;
    record.open = element[3].get<bool>();
  }
  if (!is_bounded_identifier(record.workspace_id) || !is_bounded_identifier(record.document_id)) return std::nullopt;
  return record;
}

bool is_label_character(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '/' ||
         c == ':' || c == '_';
}

}  // namespace

Json StickyNoteRecord::to_json() const {
  Json value = Json::object();
  value["workspaceId"] = workspace_id;
  value["documentId"] = document_id;
  value["pinned"] = pinned;
  value["open"] = open;
  return value;
}

std::optional<StickyNoteRecord> parse_sticky_note(const Json& element) {
  if (element.is_object()) return parse_object(element);
  if (element.is_array()) return parse_array(element);
  return std::nullopt;
}

StickyNoteList StickyNoteList::from_json(const std::optional<Json>& stored) {
  StickyNoteList list;
  if (!stored || !stored->is_array()) return list;
  for (const Json& element : *stored) {
    std::optional<StickyNoteRecord> record = parse_sticky_note(element);
    // An entry holds either a record or the raw element. The choice is made before the move, so
    // the record is still intact when it is tested.
    list.entries_.push_back(record ? Entry{std::move(record), nullptr} : Entry{std::nullopt, element});
  }
  return list;
}

Json StickyNoteList::to_json() const {
  Json array = Json::array();
  // Records are written as objects even when they were read from arrays: ["w1", "d1"] comes back
  // with all four keys, both flags false.
  for (const Entry& entry : entries_) array.push_back(entry.record ? entry.record->to_json() : entry.unreadable);
  return array;
}

std::vector<StickyNoteRecord> StickyNoteList::records() const {
  std::vector<StickyNoteRecord> records;
  for (const Entry& entry : entries_) {
    if (entry.record) records.push_back(*entry.record);
  }
  return records;
}

// The pointer leads into the entries' vector: edit through it at once, as a later append may
// reallocate the storage and leave it dangling.
StickyNoteRecord* StickyNoteList::find(std::string_view document_id) {
  for (Entry& entry : entries_) {
    if (entry.record && entry.record->document_id == document_id) return &*entry.record;
  }
  return nullptr;
}

void StickyNoteList::append(StickyNoteRecord record) { entries_.push_back(Entry{std::move(record), nullptr}); }

std::optional<std::string> sticky_document_id(std::string_view label) {
  // The prefix has seven characters, so "sticky-" alone is refused and "sticky-a" gives "a".
  if (label.size() <= kStickyLabelPrefix.size() || !label.starts_with(kStickyLabelPrefix)) return std::nullopt;
  return std::string(label.substr(kStickyLabelPrefix.size()));
}

bool is_bounded_identifier(std::string_view identifier) { return identifier.size() <= kMaxIdentifierLength; }

bool is_valid_sticky_document_id(std::string_view document_id) {
  if (document_id.empty() || !is_bounded_identifier(document_id)) return false;
  for (char c : document_id) {
    if (!is_label_character(c)) return false;
  }
  return true;
}

std::string sticky_note_page(const StickyNoteRecord& record) {
  // The workspaceId is checked for length only, so without the encoding an "&" or "=" in it would
  // change the query's parameters.
  return "sticky-note.html?workspaceId=" + platform::percent_encode(record.workspace_id) +
         "&documentId=" + platform::percent_encode(record.document_id) + "&pinned=" + (record.pinned ? "1" : "0");
}

std::string sticky_note_title(DesktopLocale locale) {
  switch (locale) {
    case DesktopLocale::En:
      return "Vindra — Sticky note";
    case DesktopLocale::Es:
      return "Vindra — Nota adhesiva";
    case DesktopLocale::PtBr:
      // Leaves the switch for the Portuguese text below, which also serves a value outside the
      // enumeration.
      break;
  }
  return "Vindra — Nota adesiva";
}

StickyNoteList read_sticky_notes(const SettingsFile& settings) {
  return StickyNoteList::from_json(settings.read("stickyNotes"));
}

Status update_sticky_notes(const SettingsFile& settings, const std::function<bool(StickyNoteList&)>& change) {
  return settings.update("stickyNotes", [&change](const std::optional<Json>& current) -> std::optional<Json> {
    StickyNoteList list = StickyNoteList::from_json(current);
    // An empty result is how the callback tells the store to leave the file as it is.
    if (!change(list)) return std::nullopt;
    return list.to_json();
  });
}

}  // namespace vindra::desktop
