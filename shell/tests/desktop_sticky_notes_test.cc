// The stored sticky-note list, window labels and page addresses of notes.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "desktop/sticky_close_requests.h"
#include "desktop/sticky_notes.h"

namespace vindra::desktop {
namespace {

namespace fs = std::filesystem;

// A note is stored either as an object with named fields or as an array in the order workspace,
// document, pinned, open.
TEST(DesktopStickyNotes, ReadsObjectAndArrayElements) {
  struct Case {
    const char* element;
    std::optional<StickyNoteRecord> record;
  };
  // Missing flags read as false and unknown fields are ignored, but a field of the wrong type
  // rejects the whole element: "open": "yes" or "pinned": null gives no record rather than a
  // default. An array needs two to four entries, so ["w"] and one with five are both refused.
  const std::vector<Case> cases = {
      {R"({"workspaceId": "w", "documentId": "d", "pinned": true, "open": true})",
       StickyNoteRecord{"w", "d", true, true}},
      {R"({"documentId": "d", "workspaceId": "w", "extra": [1]})", StickyNoteRecord{"w", "d", false, false}},
      {R"({"workspaceId": "w", "pinned": true})", std::nullopt},
      {R"({"workspaceId": "w", "documentId": 4})", std::nullopt},
      {R"({"workspaceId": "w", "documentId": "d", "open": "yes"})", std::nullopt},
      {R"({"workspaceId": "w", "documentId": "d", "pinned": null})", std::nullopt},
      {R"(["w", "d"])", StickyNoteRecord{"w", "d", false, false}},
      {R"(["w", "d", true])", StickyNoteRecord{"w", "d", true, false}},
      {R"(["w", "d", false, true])", StickyNoteRecord{"w", "d", false, true}},
      {R"(["w"])", std::nullopt},
      {R"(["w", "d", true, true, true])", std::nullopt},
      {R"(["w", "d", 1])", std::nullopt},
      {R"(["w", 2])", std::nullopt},
      {R"("w/d")", std::nullopt},
      {"null", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.element);
    EXPECT_EQ(parse_sticky_note(Json::parse(c.element)), c.record);
  }
  // Identifiers are bounded when read back, as when given.
  const std::string at_bound(128, 'i');
  const std::string past_bound(129, 'i');
  // The bound is inclusive: 128 characters are accepted and 129 are not. It holds for both
  // identifiers and for both stored forms.
  EXPECT_EQ(parse_sticky_note(Json::array({at_bound, at_bound})), (StickyNoteRecord{at_bound, at_bound}));
  EXPECT_EQ(parse_sticky_note(Json::array({past_bound, "d"})), std::nullopt);
  EXPECT_EQ(parse_sticky_note(Json{{"workspaceId", "w"}, {"documentId", past_bound}}), std::nullopt);
}

// An element that cannot be read is left out of records() but keeps its place in the list, so
// writing the list back does not destroy data this program does not understand.
TEST(DesktopStickyNotes, AnUnreadableElementSurvivesWritingTheListBack) {
  const Json stored = Json::parse(R"([
    {"workspaceId": "w1", "documentId": "d1", "pinned": false, "open": true},
    {"workspaceId": "w2"},
    ["w3", "d3"],
    {"workspaceId": "w9", "documentId": "d1", "pinned": true, "open": false}
  ])");
  StickyNoteList list = StickyNoteList::from_json(stored);
  EXPECT_EQ(list.records(), (std::vector<StickyNoteRecord>{
                                {"w1", "d1", false, true}, {"w3", "d3", false, false}, {"w9", "d1", true, false}}));
  // The first record with the documentId is the one found and changed.
  ASSERT_NE(list.find("d1"), nullptr);
  // Two records share the id d1, under w1 and w9. The change must land on the first of them, since
  // find goes by document alone.
  list.find("d1")->pinned = true;
  list.append({"w4", "d4", false, true});

  // Readable elements are written in the object form with all four fields, so the array ["w3",
  // "d3"] comes back as an object with both flags false. The unreadable one stays second and the
  // appended note goes last.
  EXPECT_EQ(list.to_json(), Json::parse(R"([
    {"workspaceId": "w1", "documentId": "d1", "pinned": true, "open": true},
    {"workspaceId": "w2"},
    {"workspaceId": "w3", "documentId": "d3", "pinned": false, "open": false},
    {"workspaceId": "w9", "documentId": "d1", "pinned": true, "open": false},
    {"workspaceId": "w4", "documentId": "d4", "pinned": false, "open": true}
  ])"));
}

TEST(DesktopStickyNotes, AValueThatIsNoListReadsAsEmpty) {
  // The first value is an absent key and the last a stored null; both must read the same way. The
  // list written back is an empty array, not the odd value that was found.
  for (const std::optional<Json>& stored : {std::optional<Json>(), std::optional<Json>(Json::object()),
                                            std::optional<Json>(Json("notes")), std::optional<Json>(Json(nullptr))}) {
    StickyNoteList list = StickyNoteList::from_json(stored);
    EXPECT_TRUE(list.records().empty());
    EXPECT_EQ(list.to_json(), Json::array());
  }
}

// The label of a note is "sticky-" followed by its document id. The prefix is matched with its
// case, and something must follow it.
TEST(DesktopStickyNotes, NamesWindowsOnlyWithLabelCharacters) {
  struct LabelCase {
    const char* label;
    std::optional<std::string> document_id;
  };
  for (const LabelCase& c : std::vector<LabelCase>{{"sticky-d1", "d1"},
                                                   {"sticky-8f14e45f-ceea", "8f14e45f-ceea"},
                                                   {"sticky-", std::nullopt},
                                                   {"Sticky-d1", std::nullopt},
                                                   {"main", std::nullopt},
                                                   {"desktop-search", std::nullopt}}) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(sticky_document_id(c.label), c.document_id);
  }

  struct IdCase {
    std::string document_id;
    bool valid;
  };
  // Letters, digits and the characters - / : _ pass. A space, ?, = and & do not, nor do the two
  // UTF-8 bytes of an accented letter. The length limit is the one used for stored records: 128
  // passes, and ten mebibytes must be turned down.
  for (const IdCase& c : std::vector<IdCase>{{"8f14e45f-ceea-467f-a8f6-0e1b2d3c4a5b", true},
                                             {"a/b:c_D-9", true},
                                             {"", false},
                                             {"a b", false},
                                             {"d?x=1", false},
                                             {"d&pinned=1", false},
                                             {"nota-\xc3\xa9", false},
                                             {std::string(128, 'd'), true},
                                             {std::string(10 * 1024 * 1024, 'd'), false}}) {
    // Cut short, or a failure would print the ten-mebibyte id in full.
    SCOPED_TRACE(c.document_id.substr(0, 40));
    EXPECT_EQ(is_valid_sticky_document_id(c.document_id), c.valid);
  }
}

// The identifiers become query values, so their reserved characters must not be read as part of
// the address. In "w 1&pinned=1#x" the & becomes %26 and the # becomes %23; left as they are, they
// would add a second pinned parameter and cut off the documentId.
TEST(DesktopStickyNotes, PercentEncodesTheIdentifiersOfThePage) {
  EXPECT_EQ(sticky_note_page({"w1", "d1", false, true}), "sticky-note.html?workspaceId=w1&documentId=d1&pinned=0");
  EXPECT_EQ(sticky_note_page({"w 1&pinned=1#x", "a/b:c", true, true}),
            "sticky-note.html?workspaceId=w%201%26pinned%3D1%23x&documentId=a%2Fb%3Ac&pinned=1");
}

TEST(DesktopStickyNotes, AListThatCannotBeWrittenIsReportedAsNotSaved) {
  std::string pattern = (fs::temp_directory_path() / "desktop-sticky-test-XXXXXX").string();
  const fs::path dir = ::mkdtemp(pattern.data());
  {
    // A file where the data folder should be.
    const fs::path data = dir / "data";
    { std::ofstream(data) << "x"; }
    platform::KeyValueStoreFacility facility(data);
    DesktopState state;
    // The change to the list itself succeeds in memory; it is the save that fails, because the
    // data folder's path is taken by a plain file. The error must reach the caller with the
    // settings file's name and the reason.
    Status saved = update_sticky_notes(SettingsFile(&facility, state.settings_file_mutex), [](StickyNoteList& list) {
      list.append({"w", "d", false, true});
      return true;
    });
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error(), "Não foi possível gravar desktop-settings.json: há um arquivo no lugar de uma pasta.");
  }
  fs::remove_all(dir);
}

// Every thread reads the list, adds one record and writes it back. Unless the mutex is held across
// all three steps, two threads could start from the same list and the later write would drop the
// other's note.
TEST(DesktopStickyNotes, ChangesFromManyThreadsAreNotLost) {
  std::string pattern = (fs::temp_directory_path() / "desktop-sticky-test-XXXXXX").string();
  const fs::path dir = ::mkdtemp(pattern.data());
  {
    platform::KeyValueStoreFacility facility(dir);
    DesktopState state;
    const SettingsFile settings(&facility, state.settings_file_mutex);
    constexpr int kThreads = 8;
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
      // i is captured by value because the loop goes on changing it while the thread runs.
      // settings is captured by reference, which holds because the threads are joined before it
      // goes out of scope.
      threads.emplace_back([&settings, i] {
        (void)update_sticky_notes(settings, [i](StickyNoteList& list) {
          list.append({"w", "d" + std::to_string(i), false, true});
          return true;
        });
      });
    }
    for (auto& thread : threads) thread.join();

    // Counting through a new facility checks what reached the file, not just the list the threads
    // shared in memory.
    platform::KeyValueStoreFacility reopened(dir);
    EXPECT_EQ(read_sticky_notes(SettingsFile(&reopened, state.settings_file_mutex)).records().size(),
              static_cast<size_t>(kThreads));
  }
  fs::remove_all(dir);
}

// A page gets two seconds to answer a close request; a request after that closes the note without it.
TEST(DesktopStickyNotes, ACloseRequestTwoSecondsAfterAnUnansweredOneIsOverdue) {
  using namespace std::chrono_literals;
  StickyCloseRequests requests;
  // The time is passed in, so the test needs no waiting. One hour past the clock's zero keeps the
  // first request apart from a default time point.
  const auto first = StickyCloseRequests::Clock::time_point{} + 1h;
  EXPECT_FALSE(requests.overdue("sticky-a", first));
  // An early repeat must not restart the count. If it did, the request at 2 s would come only 1 ms
  // after this one and would not be overdue.
  EXPECT_FALSE(requests.overdue("sticky-a", first + 1999ms));
  EXPECT_FALSE(requests.overdue("sticky-b", first + 2s));  // each window on its own
  EXPECT_TRUE(requests.overdue("sticky-a", first + 2s));
  // Once the window is gone, its next request is a first one again.
  requests.forget("sticky-a");
  // Ten seconds after the first request this would be overdue, had forget not dropped the entry.
  EXPECT_FALSE(requests.overdue("sticky-a", first + 10s));
}

}  // namespace
}  // namespace vindra::desktop
