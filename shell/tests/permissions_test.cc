/*
 * Checks which window labels may call which built-in commands. The first test takes the permission
 * table out of the built application manifest and asks it about every pairing of its sample labels
 * and commands; the second builds a small table by hand to pin down the matching rules themselves.
 * In both, whatever is not listed is refused.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/application_manifest.h"
#include "platform/manifest.h"

namespace vindra::platform {
namespace {

namespace b = builtin;

// The compiled-in table, as the shell consults it for every built-in command.
TEST(CommandPermissions, CompiledInMatrix) {
  // An empty asset table is enough here, since only the permissions of the manifest are read.
  const CommandPermissionTable table = app::build_application_manifest(EmbeddedAssetTable()).permissions;
  const std::vector<std::string_view> shared = {b::kEventEmit, b::kEventEmitTo, b::kEventListen, b::kEventUnlisten,
                                                b::kOpenerOpenUrl};
  const std::vector<std::string_view> main_only = {b::kUpdaterCheck, b::kUpdaterDownload, b::kUpdaterInstall,
                                                   b::kUpdaterDownloadAndInstall, b::kProcessRestart};
  // The flags are the expected answers for the two command groups above and for window dragging,
  // in that order.
  struct Case {
    std::string label;
    bool shared;
    bool main_only;
    bool dragging;
  };
  const std::vector<Case> cases = {
      {"main", true, true, false},
      {"desktop-search", true, false, true},
      {"sticky-6f1c0b9e-1111-4e6a-9d1e-0a2b3c4d5e6f", true, false, false},
      {"sticky-", true, false, false},
      {"sticky", false, false, false},
      {"Main", false, false, false},
      {"main-2", false, false, false},
      {"desktop-search-x", false, false, false},
      {"", false, false, false},
  };
  // Labels are compared with case, and a longer name does not inherit rights: "main-2" gets none
  // of those of "main". "sticky-" is accepted with nothing after the dash, "sticky" is not.
  for (const Case& c : cases) {
    for (auto command : shared) EXPECT_EQ(table.allows(command, c.label), c.shared) << command << " " << c.label;
    for (auto command : main_only) EXPECT_EQ(table.allows(command, c.label), c.main_only) << command << " " << c.label;
    EXPECT_EQ(table.allows(b::kWindowStartDragging, c.label), c.dragging) << c.label;
    for (std::string_view unlisted : {"window:close", "fs:read_file", "shell:execute", "event:", "event:emit*", ""})
      EXPECT_FALSE(table.allows(unlisted, c.label)) << unlisted << " " << c.label;
  }
}

TEST(CommandPermissions, PatternsMatchExactlyOrByPrefix) {
  // A closing star stands for any rest, even an empty one: "pre-*" takes "pre-1" and "pre-" but
  // not "pre". A lone star takes each label, and an empty list takes none.
  const CommandPermissionTable table({{"a:run", {"exact", "pre-*"}}, {"b:run", {"*"}}, {"c:run", {}}});
  struct Case {
    std::string_view command;
    std::string_view label;
    bool allowed;
  };
  const std::vector<Case> cases = {
      {"a:run", "exact", true},    {"a:run", "exact2", false}, {"a:run", "exac", false},
      {"a:run", "pre-1", true},    {"a:run", "pre-", true},    {"a:run", "pre", false},
      {"b:run", "anything", true}, {"c:run", "exact", false},  {"d:run", "exact", false},
  };
  for (const Case& c : cases) EXPECT_EQ(table.allows(c.command, c.label), c.allowed) << c.command << " " << c.label;
  // A table without entries refuses even the main window.
  EXPECT_FALSE(CommandPermissionTable().allows(b::kEventEmit, "main"));
}

}  // namespace
}  // namespace vindra::platform
