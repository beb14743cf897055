/*
 * Feeds ReloadBudget made-up times, so that a span of a minute is tested without waiting.
 */
#include "platform/reload_budget.h"

#include <gtest/gtest.h>

#include <vector>

namespace vindra::platform {
namespace {

using std::chrono::seconds;

TEST(ReloadBudgetTest, RefusesAPageThatEndsTooOftenAndForgivesOnceTheSpanHasPassed) {
  struct Case {
    const char* name;
    std::vector<int> ends_at;  // seconds
    std::vector<bool> allowed;
  };
  // In the last case, second 61 still sees the ends at 2, 3 and 30 and is refused, though 3 and 30
  // were refusals. At 63 the end at 3 is exactly 60 seconds old and no longer counts, leaving two.
  const std::vector<Case> cases = {
      {"three ends within a minute", {0, 1, 2}, {true, true, true}},
      {"a fourth within the minute", {0, 1, 2, 3}, {true, true, true, false}},
      {"the first end has aged out", {0, 1, 2, 60}, {true, true, true, true}},
      {"refusals count as ends", {0, 1, 2, 3, 30, 61, 63}, {true, true, true, false, false, false, true}},
  };
  for (const Case& c : cases) {
    ReloadBudget budget;
    const auto start = ReloadBudget::Clock::time_point{} + seconds(1000);
    for (std::size_t i = 0; i < c.ends_at.size(); ++i) {
      EXPECT_EQ(budget.allow(start + seconds(c.ends_at[i])), c.allowed[i]) << c.name << ", end " << i;
    }
  }
}

}  // namespace
}  // namespace vindra::platform
