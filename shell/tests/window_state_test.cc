/*
 * Checks how window geometry is turned into JSON and back, how a maximized or fullscreen window is
 * recorded, and how entries travel between the state file and live windows. The persistence tests
 * share one order of calls: load reads the file and fixes the path that save later writes, attach
 * ties a window to a name and applies its entry, and detach or save records what the window looks
 * like then. The tests that need real windows are skipped where there is no display.
 */
#include "platform/window_state.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "test_files.h"

namespace vindra::platform {
namespace {

using test::read_text;
using test::TempDir;
using test::write_text;

namespace fs = std::filesystem;

// A complete, valid entry that the tests below reuse or spoil one member at a time. The negative x
// is deliberate input: a window may lie partly off the left edge, so positions are signed while
// sizes are not.
const char* const kStickyEntry = R"({"width": 360, "height": 420, "x": -20, "y": 30, "prev_x": -20, "prev_y": 30,
  "maximized": false, "visible": true, "decorated": true, "fullscreen": false})";

// The names listed here are the excluded ones: their entries are dropped from the file and their
// windows are neither restored nor recorded.
WindowStatePersistence make_facility() {
  return WindowStatePersistence({"main", "desktop-search"}, ".window-state.json");
}

TEST(WindowGeometryTest, JsonHasEveryMemberInOrder) {
  WindowGeometry geometry{.width = 360,
                          .height = 420,
                          .x = -5,
                          .y = 7,
                          .prev_x = -5,
                          .prev_y = 7,
                          .maximized = true,
                          .visible = false,
                          .decorated = true,
                          .fullscreen = false};
  // Comparing the dumped text, not the parsed value, is what pins the order of the members.
  EXPECT_EQ(geometry_to_json(geometry).dump(),
            R"({"width":360,"height":420,"x":-5,"y":7,"prev_x":-5,"prev_y":7,)"
            R"("maximized":true,"visible":false,"decorated":true,"fullscreen":false})");
  // The round trip is compared through JSON again, so a member lost or altered while reading shows
  // up as a difference.
  auto back = geometry_from_json(geometry_to_json(geometry));
  ASSERT_TRUE(back);
  EXPECT_EQ(geometry_to_json(*back), geometry_to_json(geometry));
}

TEST(WindowGeometryTest, RejectsEntriesWithMissingOrIllTypedMembers) {
  struct Case {
    const char* name;
    const char* key;
    Json value;  // null: remove the key
  };
  const Case cases[] = {
      {"missing width", "width", nullptr},
      {"missing fullscreen", "fullscreen", nullptr},
      {"width as text", "width", "360"},
      {"negative width", "width", -1},
      {"width past 32 bits", "height", 4294967296LL},
      {"fractional x", "x", 1.5},
      {"x below 32 bits", "x", -2147483649LL},
      {"prev_y past 32 bits", "prev_y", 2147483648LL},
      {"maximized as number", "maximized", 1},
  };
  const Json valid = Json::parse(kStickyEntry);
  // The unspoiled entry has to pass first; otherwise the refusals below could come from something
  // other than the one member each case changes.
  ASSERT_TRUE(geometry_from_json(valid));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh copy for each case, so that one case's damage does not carry into the next.
    Json entry = valid;
    if (c.value.is_null()) {
      entry.erase(c.key);
    } else {
      entry[c.key] = c.value;
    }
    EXPECT_FALSE(geometry_from_json(entry));
  }
  EXPECT_FALSE(geometry_from_json(Json::array()));
  // The outermost values that still fit: 4294967295 for an unsigned 32-bit size and -2147483648
  // for a signed 32-bit position. One step below the latter is refused in the table above.
  Json extremes = valid;
  extremes["width"] = 4294967295LL;
  extremes["x"] = -2147483648LL;
  ASSERT_TRUE(geometry_from_json(extremes));
  EXPECT_EQ(geometry_from_json(extremes)->width, 4294967295u);
}

TEST(WindowGeometryTest, AMaximizedOrFullscreenWindowKeepsItsOrdinarySize) {
  // The remembered position 10, 20 differs from the reading's 0, 0, so the checks can tell which
  // of the two each member was taken from.
  const WindowGeometry previous{.width = 360, .height = 420, .x = 10, .y = 20, .prev_x = 10, .prev_y = 20};
  struct Case {
    const char* name;
    bool maximized;
    bool fullscreen;
    bool keeps_ordinary_size;
  };
  const Case cases[] = {
      {"ordinary", false, false, false},
      {"maximized", true, false, true},
      {"fullscreen", false, true, true},
      {"maximized and fullscreen", true, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const WindowReading filling{
        .width = 1600, .height = 1000, .x = 0, .y = 0, .maximized = c.maximized, .fullscreen = c.fullscreen};
    // With the window maximized, the 1600 by 1000 reading gives way to the remembered 360 by 420,
    // and prev_x and prev_y stay 10 and 20. In the ordinary case all four follow the reading. The
    // flags and x and y come from the reading either way.
    WindowGeometry geometry = geometry_of(filling, &previous);
    EXPECT_EQ(geometry.maximized, c.maximized);
    EXPECT_EQ(geometry.fullscreen, c.fullscreen);
    EXPECT_EQ(geometry.x, 0);  // where it is now
    EXPECT_EQ(geometry.y, 0);
    if (c.keeps_ordinary_size) {
      EXPECT_EQ(geometry.width, 360u);
      EXPECT_EQ(geometry.height, 420u);
      EXPECT_EQ(geometry.prev_x, 10);
      EXPECT_EQ(geometry.prev_y, 20);
    } else {
      EXPECT_EQ(geometry.width, 1600u);
      EXPECT_EQ(geometry.height, 1000u);
      EXPECT_EQ(geometry.prev_x, 0);
      EXPECT_EQ(geometry.prev_y, 0);
    }
  }
  // With nothing remembered, the screen-filling size is all there is.
  WindowGeometry first = geometry_of({.width = 1600, .height = 1000, .maximized = true}, nullptr);
  EXPECT_EQ(first.width, 1600u);
  EXPECT_EQ(first.height, 1000u);
}

TEST(WindowStatePersistenceTest, KeepsGoodEntriesAndDropsExcludedAndBadOnes) {
  TempDir temp;
  fs::path file = temp.path() / ".window-state.json";
  // Four entries, of which one survives: main and desktop-search are excluded, and sticky-bad has
  // text for its width and lacks the other members. One bad entry does not spoil its neighbours.
  write_text(file, std::string("{\"main\": ") + kStickyEntry + ", \"desktop-search\": " + kStickyEntry +
                       ", \"sticky-bad\": {\"width\": \"wide\"}, \"sticky-old\": " + kStickyEntry + "}");
  auto facility = make_facility();
  facility.load(file);
  // No window was attached, so what is written is what load kept. Entries of windows that are not
  // opened in a session therefore outlive it.
  facility.save();
  EXPECT_EQ(read_text(file),
            "{\n"
            "  \"sticky-old\": {\n"
            "    \"width\": 360,\n"
            "    \"height\": 420,\n"
            "    \"x\": -20,\n"
            "    \"y\": 30,\n"
            "    \"prev_x\": -20,\n"
            "    \"prev_y\": 30,\n"
            "    \"maximized\": false,\n"
            "    \"visible\": true,\n"
            "    \"decorated\": true,\n"
            "    \"fullscreen\": false\n"
            "  }\n"
            "}\n");
}

TEST(WindowStatePersistenceTest, AnUnreadableFileGivesNoEntries) {
  // The first is not JSON at all; the second parses but is not an object. Both count as an empty
  // state, and the save then replaces the file's contents.
  for (const char* contents : {"{not json", "[]"}) {
    SCOPED_TRACE(contents);
    TempDir temp;
    fs::path file = temp.path() / "config" / ".window-state.json";
    fs::create_directories(file.parent_path());
    write_text(file, contents);
    auto facility = make_facility();
    facility.load(file);
    facility.save();
    EXPECT_EQ(read_text(file), "{}\n");
  }
}

class WindowStateGtkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // GTEST_SKIP returns from SetUp and the test body is not run. gtk_init_check is used because
    // gtk_init would end the whole program when the display cannot be opened.
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display";
    if (!gtk_init_check(nullptr, nullptr)) GTEST_SKIP() << "GTK could not open the display";
  }
};

TEST_F(WindowStateGtkTest, RestoresSizeAndPositionAndRecordsThemWhenTheWindowGoes) {
  TempDir temp;
  fs::path file = temp.path() / ".window-state.json";
  write_text(file, std::string("{\"sticky-a\": ") + kStickyEntry + ", \"main\": " + kStickyEntry + "}");
  auto facility = make_facility();
  facility.load(file);

  GtkWidget* sticky = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWidget* main_window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  // Values unlike the entry's, so that the restored 360 by 420 at -20, 30 can only come from the
  // file, and centring has to give way to the stored position.
  gtk_window_set_default_size(GTK_WINDOW(sticky), 200, 100);
  gtk_window_set_position(GTK_WINDOW(sticky), GTK_WIN_POS_CENTER);
  gtk_window_set_default_size(GTK_WINDOW(main_window), 640, 480);

  // The entry is applied during attach itself: the size and position are read back below without
  // the main loop having run.
  facility.attach("sticky-a", GTK_WINDOW(sticky));
  facility.attach("main", GTK_WINDOW(main_window));
  int width = 0, height = 0, x = 0, y = 0;
  gtk_window_get_size(GTK_WINDOW(sticky), &width, &height);
  gtk_window_get_position(GTK_WINDOW(sticky), &x, &y);
  EXPECT_EQ(width, 360);
  EXPECT_EQ(height, 420);
  EXPECT_EQ(x, -20);
  EXPECT_EQ(y, 30);
  gtk_window_get_size(GTK_WINDOW(main_window), &width, &height);
  EXPECT_EQ(width, 640);  // excluded: left alone

  gtk_window_resize(GTK_WINDOW(sticky), 300, 250);
  gtk_window_move(GTK_WINDOW(sticky), 70, 80);
  // Detaching reads the window one last time, so it has to come before the destroy. The later save
  // then writes 300 by 250 at 70, 80, not the geometry restored at attach.
  facility.detach("sticky-a");  // the note is closed before the program exits
  gtk_widget_destroy(sticky);

  GtkWidget* other = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_resize(GTK_WINDOW(other), 280, 240);
  gtk_window_move(GTK_WINDOW(other), 5, 6);
  facility.attach("sticky-b", GTK_WINDOW(other));  // unknown: nothing to restore, tracked from now on
  // The second window is still attached and alive here, and this is when it is recorded. Destroyed
  // before the save, it would leave no entry, as the next test shows.
  facility.save();
  gtk_widget_destroy(other);
  gtk_widget_destroy(main_window);

  Json saved = Json::parse(read_text(file));
  // main is absent although it was both in the file and attached. visible is false, where the
  // loaded entry said true, because the windows were never shown.
  EXPECT_EQ(saved, Json::parse(R"({
    "sticky-a": {"width": 300, "height": 250, "x": 70, "y": 80, "prev_x": 70, "prev_y": 80,
                 "maximized": false, "visible": false, "decorated": true, "fullscreen": false},
    "sticky-b": {"width": 280, "height": 240, "x": 5, "y": 6, "prev_x": 5, "prev_y": 6,
                 "maximized": false, "visible": false, "decorated": true, "fullscreen": false}
  })"));
}

TEST_F(WindowStateGtkTest, AFinalizedWindowIsNotReadAgain) {
  TempDir temp;
  fs::path file = temp.path() / ".window-state.json";
  auto facility = make_facility();
  // The file does not exist yet, which load accepts as an empty state; save creates it.
  facility.load(file);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  facility.attach("sticky-gone", GTK_WINDOW(window));
  // Destroying a toplevel drops GTK's own reference, and with no other holder the window is
  // finalized. The save that follows must not touch the old pointer, and it writes no entry for
  // the name.
  gtk_widget_destroy(window);  // never detached
  facility.save();
  EXPECT_EQ(read_text(file), "{}\n");
}

}  // namespace
}  // namespace vindra::platform
