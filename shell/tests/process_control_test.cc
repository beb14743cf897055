/*
 * Checks the two things a restart needs: the argument list to start again with, and the path of
 * the running program.
 */
#include "platform/process_control.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace vindra::platform {
namespace {

TEST(ProcessControlTest, RestartDropsEveryAutostartArgumentAndKeepsTheRest) {
  using Args = std::vector<std::string>;
  struct Case {
    Args original;
    Args restarted;
  };
  // Only the exact word is dropped, wherever it occurs; "--automation", "--autostart=1" and the
  // upper-case spelling stay. An empty list stays empty.
  const Case cases[] = {
      {{"vindra"}, {"vindra"}},
      {{"vindra", "--autostart"}, {"vindra"}},
      {{"vindra", "--autostart", "--automation", "--autostart"}, {"vindra", "--automation"}},
      {{"vindra", "--autostart=1", "--AUTOSTART"}, {"vindra", "--autostart=1", "--AUTOSTART"}},
      {{}, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(restart_arguments(c.original), c.restarted);
}

TEST(ProcessControlTest, ResolvesTheRunningExecutable) {
  auto path = current_executable_path();
  ASSERT_TRUE(path);
  // The link is resolved independently here, so the result must be the real file.
  EXPECT_EQ(std::filesystem::path(*path), std::filesystem::canonical("/proc/self/exe"));
}

}  // namespace
}  // namespace vindra::platform
