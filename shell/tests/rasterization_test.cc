#include "platform/rasterization.h"

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "test_files.h"

namespace vindra::platform {
namespace {

TEST(RasterizationTest, DrawsInSoftwareOnlyWithoutARenderNodeAndWithoutTheirOwnChoice) {
  struct Case {
    const char* name;
    std::vector<const char*> devices;
    const char* setting;
    bool expected;
  };
  const Case cases[] = {
      {"no dri folder", {}, nullptr, true},
      {"a display card but no render node", {"card0"}, nullptr, true},
      {"a render node", {"card0", "renderD128"}, nullptr, false},
      {"their own choice of software", {}, "1", false},
      {"their own choice of the GPU", {}, "0", false},
  };
  for (const Case& c : cases) {
    test::TempDir dir;
    const std::filesystem::path dri = dir.path() / "dri";
    if (!c.devices.empty()) std::filesystem::create_directory(dri);
    for (const char* device : c.devices) std::ofstream(dri / device).put('\n');
    EXPECT_EQ(wants_software_drawing(dri, c.setting), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace vindra::platform
