// Commands on a real application that has no windows yet: the hand-over
// keeps its target pending, and notes refuse what they must not touch.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>

#include "desktop/desktop_commands.h"
#include "desktop/settings_file.h"
#include "desktop/sticky_notes.h"
#include "platform/kv_store.h"

namespace vindra::desktop {
namespace {

namespace fs = std::filesystem;

// Each test gets a fresh application whose settings live in a temporary folder of its own. A
// window handle here can name any label, but it leads to no open window, which is the condition
// the tests below depend on.
class DesktopWithoutWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "the application needs a display";
    // mkdtemp replaces the X characters in place, so it needs a writable buffer rather than a path
    // or a literal.
    std::string pattern = (fs::temp_directory_path() / "desktop-handover-test-XXXXXX").string();
    dir_ = ::mkdtemp(pattern.data());
    char name[] = "vindra-test";
    char* argv[] = {name, nullptr};
    app_ = std::make_unique<platform::Application>(1, argv);
    app_->register_facility(std::make_unique<platform::KeyValueStoreFacility>(dir_));
    state_ = std::make_shared<DesktopState>();
    // close_sticky_note is given a window handle alone, so the store and the state it works on
    // have to be reachable through the application. The test keeps its own pointer to the same
    // state.
    app_->manage(state_);
  }
  // This also runs when SetUp skipped for want of a display. The application is then null and dir_
  // empty, hence the check before removing. Otherwise the application goes first, so that nothing
  // holds the store when its folder disappears.
  void TearDown() override {
    app_.reset();
    if (!dir_.empty()) fs::remove_all(dir_);
  }
  fs::path settings_file() const { return dir_ / kSettingsFileName; }
  platform::WindowHandle window(const std::string& label) { return platform::WindowHandle(app_.get(), label); }

  fs::path dir_;
  std::unique_ptr<platform::Application> app_;
  std::shared_ptr<DesktopState> state_;
};

// A failed open still records its target. There is one slot, so w2/d2 replaces w1/d1, and taking
// it empties the slot: the second take gives JSON null.
TEST_F(DesktopWithoutWindows, WithoutTheMainWindowTheLatestTargetStaysPending) {
  Result<Json> first = open_desktop_document(*app_, *state_, {"w1", "d1"});
  Result<Json> second = open_desktop_document(*app_, *state_, {"w2", "d2"});
  ASSERT_FALSE(first);
  ASSERT_FALSE(second);
  EXPECT_EQ(second.error(), "A janela principal do Vindra não está disponível.");

  EXPECT_EQ(take_pending_desktop_document(*state_), Json::parse(R"({"workspaceId": "w2", "documentId": "d2"})"));
  EXPECT_EQ(take_pending_desktop_document(*state_), Json(nullptr));

  ASSERT_FALSE(open_desktop_document(*app_, *state_, {"w3", "d3"}));
  clear_pending_desktop_document(*state_);
  EXPECT_EQ(take_pending_desktop_document(*state_), Json(nullptr));
  // With no search window there is nothing to hide; the call only has to return.
  hide_desktop_search(*app_);
}

// "sticky-" has the prefix of a note but no document id after it, so it is refused like "main".
TEST_F(DesktopWithoutWindows, OnlyANoteMayCloseOrPinItsWindow) {
  for (const char* label : {"main", "desktop-search", "sticky-"}) {
    SCOPED_TRACE(label);
    Result<Json> closed = close_sticky_note(window(label));
    Result<Json> pinned = set_sticky_note_pinned(*app_, *state_, window(label), true);
    ASSERT_FALSE(closed);
    ASSERT_FALSE(pinned);
    EXPECT_EQ(closed.error(), "A janela não é uma nota adesiva.");
    EXPECT_EQ(pinned.error(), "A janela não é uma nota adesiva.");
  }
  // This label is well formed, so it gets past the label check and fails at the next step, where
  // no stored record has the id d9.
  Result<Json> unknown = set_sticky_note_pinned(*app_, *state_, window("sticky-d9"), true);
  ASSERT_FALSE(unknown);
  EXPECT_EQ(unknown.error(), "A nota adesiva não foi encontrada.");
  EXPECT_FALSE(fs::exists(settings_file()));
}

// The check comes before the store is touched, so a refused id leaves not even an empty settings
// file behind.
TEST_F(DesktopWithoutWindows, RefusesANoteThatCouldNeverHaveAWindowBeforeStoringIt) {
  for (const char* document_id : {"", "d 1", "d1?pinned=1", "d1#x"}) {
    SCOPED_TRACE(document_id);
    Result<Json> opened = open_sticky_note(*app_, *state_, "w1", document_id);
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.error(), "O identificador do documento não pode ser usado para uma janela de nota adesiva.");
  }
  EXPECT_FALSE(fs::exists(settings_file()));
}

TEST_F(DesktopWithoutWindows, ClosingANoteMarksItsRecordClosed) {
  platform::KeyValueStoreFacility& facility = *app_->facility<platform::KeyValueStoreFacility>();
  const SettingsFile settings(&facility, state_->settings_file_mutex);
  // The note is stored in the array form, workspace, document, pinned, open, beside an element
  // that is no note. After the close the note comes back as an object with only "open" changed,
  // and the other element is kept as it was.
  ASSERT_TRUE(settings.write("stickyNotes", Json::parse(R"([["w1", "d1", true, true], {"broken": 1}])")));

  // The window is already gone, which the command reports after the change.
  Result<Json> closed = close_sticky_note(window("sticky-d1"));
  ASSERT_FALSE(closed);
  EXPECT_EQ(closed.error(), "A janela não foi encontrada.");
  EXPECT_EQ(read_sticky_notes(settings).to_json(), Json::parse(R"([
    {"workspaceId": "w1", "documentId": "d1", "pinned": true, "open": false},
    {"broken": 1}
  ])"));
}

}  // namespace
}  // namespace vindra::desktop
