// Start-up settings and the search-shortcut decisions, against a real
// settings file and a stand-in for the global-shortcut facility.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "desktop/settings.h"
#include "desktop/sticky_notes.h"
#include "test_files.h"

namespace vindra::desktop {
namespace {

using test::read_text;
using test::TempDir;

namespace fs = std::filesystem;

// Refuses the empty text (as the real facility's parser does) and whatever
// `taken` holds; logs every request.
class StandInShortcuts : public ShortcutRegistrar {
 public:
  explicit StandInShortcuts(std::set<std::string> taken = {}) : taken_(std::move(taken)) {}
  Status register_accelerator(const std::string& accelerator) override {
    // Logged before the decision, so a refused attempt appears in `calls` too and can be told from
    // one that was never made.
    calls.push_back("register " + accelerator);
    if (accelerator.empty() || taken_.count(accelerator)) return make_error("refused: " + accelerator);
    return {};
  }
  // Succeeds even for an accelerator that was never registered; the tests compare `calls` to see
  // that the right one was released.
  Status unregister_accelerator(const std::string& accelerator) override {
    calls.push_back("unregister " + accelerator);
    return {};
  }
  std::vector<std::string> calls;

 private:
  std::set<std::string> taken_;
};

// A settings file in a fresh data directory, optionally with initial text.
struct SettingsFixture {
  // Without initial text no file is created at all, which is a different case from an empty file.
  explicit SettingsFixture(const std::optional<std::string>& initial) {
    // The stream is a temporary, closed at the end of the statement, so the text is on disk before
    // any test reads it.
    if (initial) std::ofstream(file(), std::ios::binary) << *initial;
  }
  fs::path file() const { return dir.path() / kSettingsFileName; }
  // Each call wraps the same facility and the same mutex, so all settings objects of one fixture
  // work on one store.
  SettingsFile settings() { return SettingsFile(&facility, state.settings_file_mutex); }

  // The order of these members matters: facility is built from dir.path(), so dir must come first.
  // Destruction runs the other way, and the facility is gone before the folder's owner.
  TempDir dir;
  platform::KeyValueStoreFacility facility{dir.path()};
  DesktopState state;
};

// A shortcut that is missing from the file means the default, while one that is present but not a
// string means off.
TEST(DesktopStartupSettings, ReadsLanguageAndRegistersTheStoredShortcut) {
  struct Case {
    const char* name;
    std::optional<std::string> file;  // nothing: no file
    std::set<std::string> taken;
    DesktopLocale locale;
    std::vector<std::string> calls;
    std::optional<std::string> shortcut;
    bool issue;
  };
  const std::string fallback = kDefaultSearchShortcut;
  // Four values of searchShortcut show the rule: absent registers the default, null and 7 register
  // nothing, and "" is still a string, so it is tried, refused and reported as an issue. A refused
  // shortcut stays in the state, as "Alt+K" does, so the user's choice is not lost. The locale
  // must match a known code exactly: "EN", "pt" and "en-US" all fall back to PtBr.
  const std::vector<Case> cases = {
      {"no file", std::nullopt, {}, DesktopLocale::PtBr, {"register " + fallback}, fallback, false},
      {"not JSON", "{not json", {}, DesktopLocale::PtBr, {"register " + fallback}, fallback, false},
      {"not an object", "[1,2]", {}, DesktopLocale::PtBr, {"register " + fallback}, fallback, false},
      {"shortcut off", R"({"searchShortcut": null, "locale": "en"})", {}, DesktopLocale::En, {}, std::nullopt, false},
      {"shortcut a number", R"({"searchShortcut": 7})", {}, DesktopLocale::PtBr, {}, std::nullopt, false},
      {"empty shortcut", R"({"searchShortcut": ""})", {}, DesktopLocale::PtBr, {"register "}, "", true},
      {"taken shortcut",
       R"({"searchShortcut": "Alt+K", "locale": "es"})",
       {"Alt+K"},
       DesktopLocale::Es,
       {"register Alt+K"},
       "Alt+K",
       true},
      {"capital EN", R"({"locale": "EN"})", {}, DesktopLocale::PtBr, {"register " + fallback}, fallback, false},
      {"pt", R"({"locale": "pt"})", {}, DesktopLocale::PtBr, {"register " + fallback}, fallback, false},
      {"region form", R"({"locale": "en-US"})", {}, DesktopLocale::PtBr, {"register " + fallback}, fallback, false},
      {"locale not a string",
       R"({"locale": ["en"]})",
       {},
       DesktopLocale::PtBr,
       {"register " + fallback},
       fallback,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SettingsFixture fixture(c.file);
    fixture.state.locale = DesktopLocale::Es;  // start-up overwrites whatever was there
    StandInShortcuts shortcuts(c.taken);
    load_desktop_settings(fixture.settings(), shortcuts, fixture.state);
    EXPECT_EQ(fixture.state.locale, c.locale);
    EXPECT_EQ(shortcuts.calls, c.calls);
    EXPECT_EQ(fixture.state.search_shortcut, c.shortcut);
    EXPECT_EQ(fixture.state.shortcut_issue.has_value(), c.issue);
  }
}

// A null facility stands for a store that could not be opened. The outcome equals that of a
// missing file, and the earlier locale En is overwritten rather than kept.
TEST(DesktopStartupSettings, AStoreThatCannotBeOpenedGivesTheDefaults) {
  DesktopState state;
  state.locale = DesktopLocale::En;
  StandInShortcuts shortcuts;
  load_desktop_settings(SettingsFile(nullptr, state.settings_file_mutex), shortcuts, state);
  EXPECT_EQ(state.locale, DesktopLocale::PtBr);
  EXPECT_EQ(shortcuts.calls, std::vector<std::string>{std::string("register ") + kDefaultSearchShortcut});
  EXPECT_EQ(state.search_shortcut, kDefaultSearchShortcut);
  EXPECT_FALSE(state.shortcut_issue);
}

// Each row gives the state before, the request, and then the registrar calls, state and file
// expected afterwards.
TEST(DesktopSearchShortcut, FollowsTheDecisionTable) {
  struct Case {
    const char* name;
    std::optional<std::string> old_shortcut;
    bool old_issue;
    std::optional<std::string> requested;
    std::set<std::string> taken;
    std::vector<std::string> calls;
    std::optional<std::string> shortcut;
    bool issue;
    // Json(nullptr) is not the same as nothing here: it means that null was written under the key,
    // which is how "off" is stored.
    std::optional<Json> stored;  // nothing: the file is left as it was
  };
  // The new shortcut is registered before the old one is released, so a refusal costs nothing:
  // going from Alt+A to a taken Alt+B logs one register, keeps Alt+A and sets the issue. Asking
  // for the current shortcut again does nothing unless an issue is set; then it is registered once
  // more, without an unregister, since the earlier attempt had failed.
  const std::vector<Case> cases = {
      {"same, no issue", "Alt+A", false, "Alt+A", {}, {}, "Alt+A", false, std::nullopt},
      {"off stays off", std::nullopt, false, std::nullopt, {}, {}, std::nullopt, false, std::nullopt},
      {"off stays off, issue cleared", std::nullopt, true, std::nullopt, {}, {}, std::nullopt, false, std::nullopt},
      {"turned off", "Alt+A", true, std::nullopt, {}, {"unregister Alt+A"}, std::nullopt, false, Json(nullptr)},
      {"changed: new first, then old",
       "Alt+A",
       false,
       "Alt+B",
       {},
       {"register Alt+B", "unregister Alt+A"},
       "Alt+B",
       false,
       Json("Alt+B")},
      {"same with an issue: tried again",
       "Alt+A",
       true,
       "Alt+A",
       {},
       {"register Alt+A"},
       "Alt+A",
       false,
       Json("Alt+A")},
      {"turned on", std::nullopt, false, "Alt+B", {}, {"register Alt+B"}, "Alt+B", false, Json("Alt+B")},
      {"taken: old stays", "Alt+A", false, "Alt+B", {"Alt+B"}, {"register Alt+B"}, "Alt+A", true, std::nullopt},
      {"taken while off",
       std::nullopt,
       false,
       "Alt+B",
       {"Alt+B"},
       {"register Alt+B"},
       std::nullopt,
       true,
       std::nullopt},
      {"empty text is refused", "Alt+A", false, "", {}, {"register "}, "Alt+A", true, std::nullopt},
  };
  // The stored shortcut equals no value used in the table, so any write to the key shows. The
  // locale is there to prove that other keys survive the write.
  const std::string initial = R"({"searchShortcut": "unchanged", "locale": "es"})";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SettingsFixture fixture(initial);
    fixture.state.search_shortcut = c.old_shortcut;
    if (c.old_issue) fixture.state.shortcut_issue = ShortcutIssue::Unavailable;
    StandInShortcuts shortcuts(c.taken);

    Status applied = apply_search_shortcut(fixture.settings(), shortcuts, fixture.state, c.requested);

    // A refused shortcut is not a failure of the command. It is reported through shortcut_issue,
    // and the status stays good in every row.
    EXPECT_TRUE(applied);
    EXPECT_EQ(shortcuts.calls, c.calls);
    EXPECT_EQ(fixture.state.search_shortcut, c.shortcut);
    EXPECT_EQ(fixture.state.shortcut_issue.has_value(), c.issue);
    // After a write the file is compared as JSON, because saving lays the text out anew. Where no
    // write is expected the bytes must be identical, which also catches a needless save.
    if (c.stored) {
      Json file = Json::parse(read_text(fixture.file()));
      EXPECT_EQ(file["searchShortcut"], *c.stored);
      EXPECT_EQ(file["locale"], "es");
    } else {
      EXPECT_EQ(read_text(fixture.file()), initial);
    }
  }
}

// Off has to be stored as an explicit null. If the key were simply left out, the next start would
// take it as missing and register the default again.
TEST(DesktopSearchShortcut, TurnedOffStaysOffAfterARestart) {
  SettingsFixture fixture(std::nullopt);
  fixture.state.search_shortcut = kDefaultSearchShortcut;
  StandInShortcuts shortcuts;
  ASSERT_TRUE(apply_search_shortcut(fixture.settings(), shortcuts, fixture.state, std::nullopt));

  DesktopState restarted;
  // A second facility over the same folder has no store in memory yet, so what it returns must
  // have come from the disk.
  platform::KeyValueStoreFacility reopened(fixture.dir.path());
  StandInShortcuts later;
  load_desktop_settings(SettingsFile(&reopened, restarted.settings_file_mutex), later, restarted);
  EXPECT_TRUE(later.calls.empty());
  EXPECT_FALSE(restarted.search_shortcut);
}

// The registrar and the state are changed before the file is written. When the write fails the
// caller gets the error, but Alt+B is already registered and Alt+A released, and the state agrees
// with that instead of being rolled back.
TEST(DesktopSearchShortcut, AStoreThatCannotBeOpenedFailsButTheChangeStays) {
  DesktopState state;
  state.search_shortcut = "Alt+A";
  StandInShortcuts shortcuts;
  Status applied = apply_search_shortcut(SettingsFile(nullptr, state.settings_file_mutex), shortcuts, state, "Alt+B");
  ASSERT_FALSE(applied);
  EXPECT_EQ(applied.error(), "the key-value store is not available");
  EXPECT_EQ(shortcuts.calls, (std::vector<std::string>{"register Alt+B", "unregister Alt+A"}));
  EXPECT_EQ(state.search_shortcut, "Alt+B");
  EXPECT_FALSE(state.shortcut_issue);
}

}  // namespace
}  // namespace vindra::desktop
