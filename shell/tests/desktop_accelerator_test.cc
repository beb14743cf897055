// Accelerator texts of the system-wide shortcuts.

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include "platform/accelerator.h"

namespace vindra::platform {
namespace {

// The text is split at plus signs into any number of modifiers, none included, and one key, with
// names matched regardless of case. Because the plus sign separates, that key has to be spelled
// Plus; "Ctrl++" yields an empty part instead.
TEST(DesktopAccelerator, ParsesModifiersAndExactlyOneKey) {
  struct Case {
    const char* text;
    // An empty optional marks a refusal, and the error text is compared in that case alone.
    std::optional<Accelerator> parsed;
    const char* error;
  };
  // Modifiers are bits joined by OR, so Meta and Command, both spellings of kModSuper, collapse
  // into one. CommandOrControl means Control here. Letters give the lower-case keysym, K becoming
  // XK_k. Function keys end at F24 and take no leading zero, so F0, F01 and F25 are unknown keys.
  const std::vector<Case> cases = {
      {"CommandOrControl+Shift+Space", Accelerator{kModControl | kModShift, XK_space}, ""},
      {"CmdOrCtrl+Alt+K", Accelerator{kModControl | kModAlt, XK_k}, ""},
      {"ctrl+option+super+f12", Accelerator{kModControl | kModAlt | kModSuper, XK_F12}, ""},
      {"Meta+Command+Enter", Accelerator{kModSuper, XK_Return}, ""},
      {"Control+Return", Accelerator{kModControl, XK_Return}, ""},
      {"Shift+F24", Accelerator{kModShift, XK_F24}, ""},
      {"Alt+7", Accelerator{kModAlt, XK_7}, ""},
      {"Super+Up", Accelerator{kModSuper, XK_Up}, ""},
      {"Ctrl+ArrowLeft", Accelerator{kModControl, XK_Left}, ""},
      {"Ctrl+Esc", Accelerator{kModControl, XK_Escape}, ""},
      {"Ctrl+Tab", Accelerator{kModControl, XK_Tab}, ""},
      {"Ctrl+Plus", Accelerator{kModControl, XK_plus}, ""},
      {"Ctrl+/", Accelerator{kModControl, XK_slash}, ""},
      {"Ctrl+BracketLeft", Accelerator{kModControl, XK_bracketleft}, ""},
      {"F5", Accelerator{0, XK_F5}, ""},
      {"", std::nullopt, "the accelerator is empty"},
      {"Ctrl+Shift", std::nullopt, "the accelerator \"Ctrl+Shift\" names no key"},
      {"Ctrl+A+B", std::nullopt, "the accelerator \"Ctrl+A+B\" names more than one key"},
      {"Ctrl++", std::nullopt, "the accelerator \"Ctrl++\" has an empty part"},
      {"Ctrl+Hyper", std::nullopt, "unknown key \"Hyper\" in the accelerator \"Ctrl+Hyper\""},
      {"Ctrl+F25", std::nullopt, "unknown key \"F25\" in the accelerator \"Ctrl+F25\""},
      {"Ctrl+F0", std::nullopt, "unknown key \"F0\" in the accelerator \"Ctrl+F0\""},
      {"Ctrl+F01", std::nullopt, "unknown key \"F01\" in the accelerator \"Ctrl+F01\""},
      {"Ctrl+é", std::nullopt, "unknown key \"é\" in the accelerator \"Ctrl+é\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Result<Accelerator> parsed = parse_accelerator(c.text);
    if (c.parsed) {
      // Stops before the dereference below, which needs a parsed value, and prints the parser's
      // refusal.
      ASSERT_TRUE(parsed) << parsed.error();
      EXPECT_EQ(*parsed, *c.parsed);
    } else {
      ASSERT_FALSE(parsed);
      EXPECT_EQ(parsed.error(), c.error);
    }
  }
}

}  // namespace
}  // namespace vindra::platform
