// Which pages a quit waits for, and when it may end.

#include <gtest/gtest.h>

#include "desktop/program_quit.h"

namespace vindra::desktop {
namespace {

TEST(DesktopQuit, EndsOnceEveryPageItWaitsForHasAnsweredAndStartsOnlyOnce) {
  ProgramQuit quit;
  EXPECT_FALSE(quit.page_done("main"));  // no quit under way: an answer ends nothing
  ASSERT_TRUE(quit.begin({"main", "sticky-a"}));
  EXPECT_FALSE(quit.begin({"main"}));
  EXPECT_FALSE(quit.page_done("desktop-search"));  // never waited for
  EXPECT_FALSE(quit.page_done("sticky-a"));
  EXPECT_FALSE(quit.page_done("sticky-a"));  // a second answer of the same page
  EXPECT_TRUE(quit.page_done("main"));
  EXPECT_TRUE(quit.under_way());
}

TEST(DesktopQuit, WaitsForTheMainWindowAndTheNotesOnly) {
  for (const char* label : {"main", "sticky-", "sticky-0a1b"}) EXPECT_TRUE(quit_waits_for(label)) << label;
  for (const char* label : {"desktop-search", "mainly", "stick", "Sticky-a", ""})
    EXPECT_FALSE(quit_waits_for(label)) << label;
}

}  // namespace
}  // namespace vindra::desktop
