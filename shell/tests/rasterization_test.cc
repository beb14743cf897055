/*
 * Checks which environment switches software_drawing_switches proposes for a given device folder
 * and given settings. Each case builds its own folder and passes its settings through a callback,
 * so neither the machine's devices nor its environment matters.
 */
#include "platform/rasterization.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "test_files.h"

namespace vindra::platform {
namespace {

TEST(RasterizationTest, DrawsInSoftwareOnlyWithoutARenderNodeAndEachSwitchOnlyWhereLeftUnset) {
  struct Case {
    const char* name;
    std::vector<const char*> devices;
    std::map<std::string, const char*> settings;
    std::vector<std::string> expected;
  };
  // The order counts, as the results are compared as lists.
  const std::vector<std::string> both = {kCpuRasterizationVariable, kNoCompositingVariable};
  const Case cases[] = {
      {"no dri folder", {}, {}, both},
      {"a display card but no render node", {"card0"}, {}, both},
      {"a render node", {"card0", "renderD128"}, {}, {}},
      {"their own choice of CPU painting", {}, {{kCpuRasterizationVariable, "1"}}, {kNoCompositingVariable}},
      {"their own choice of compositing", {}, {{kNoCompositingVariable, "0"}}, {kCpuRasterizationVariable}},
      {"both their own", {}, {{kCpuRasterizationVariable, "0"}, {kNoCompositingVariable, "0"}}, {}},
  };
  for (const Case& c : cases) {
    test::TempDir dir;
    const std::filesystem::path dri = dir.path() / "dri";
    // A case without devices leaves the folder itself missing.
    if (!c.devices.empty()) std::filesystem::create_directory(dri);
    // Plain files stand in for devices, so the names have to be enough.
    for (const char* device : c.devices) std::ofstream(dri / device).put('\n');
    // Null means unset. A value of "0" is still a choice, and that switch must then be left out.
    const auto chosen = software_drawing_switches(dri, [&](const char* name) -> const char* {
      const auto found = c.settings.find(name);
      return found == c.settings.end() ? nullptr : found->second;
    });
    EXPECT_EQ(std::vector<std::string>(chosen.begin(), chosen.end()), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace vindra::platform
