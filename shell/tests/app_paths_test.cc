/*
 * Checks that the data, config and cache directories come from the XDG variables when these hold
 * absolute paths, and from the usual folders under HOME otherwise. One table-driven test sets the
 * environment for each case and compares the resulting paths.
 */
#include "platform/app_paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "test_files.h"

namespace vindra::platform {
namespace {

using test::ScopedEnv;

TEST(AppPathsTest, FollowsTheXdgVariablesAndFallsBackUnderHome) {
  struct Case {
    const char* name;
    const char* data;
    const char* config;
    const char* cache;
    AppPaths expected;
  };
  const Case cases[] = {
      {"set", "/x/data", "/x/config", "/x/cache", {"/x/data/app.id", "/x/config/app.id", "/x/cache/app.id"}},
      {"unset",
       nullptr,
       nullptr,
       nullptr,
       {"/home/u/.local/share/app.id", "/home/u/.config/app.id", "/home/u/.cache/app.id"}},
      {"empty or relative",
       "",
       "relative/config",
       "./cache",
       {"/home/u/.local/share/app.id", "/home/u/.config/app.id", "/home/u/.cache/app.id"}},
  };
  // Fixed for the whole loop, so the fallback paths don't depend on who runs the test.
  ScopedEnv home("HOME", "/home/u");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedEnv data("XDG_DATA_HOME", c.data);
    ScopedEnv config("XDG_CONFIG_HOME", c.config);
    ScopedEnv cache("XDG_CACHE_HOME", c.cache);
    auto paths = AppPaths::for_identifier("app.id");
    EXPECT_EQ(paths.data_dir, c.expected.data_dir);
    EXPECT_EQ(paths.config_dir, c.expected.config_dir);
    EXPECT_EQ(paths.cache_dir, c.expected.cache_dir);
    // The config home is the config directory without the identifier: /x/config for
    // /x/config/app.id.
    EXPECT_EQ(user_config_home(), c.expected.config_dir.parent_path());
  }
}

}  // namespace
}  // namespace vindra::platform
