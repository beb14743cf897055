/*
 * Exercises the hand-over of work to the thread that runs GLib's default main context. Each test
 * first calls bind_main_thread on its own thread, then either calls run_on_main, which returns the
 * result, or posts work and turns the loop itself through pump_until. Posted work runs only while
 * that loop turns.
 */
#include <glib.h>
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/main_thread.h"

namespace vindra::platform {
namespace {

// Spins the default main context until `done` holds.
void pump_until(const std::atomic<bool>& done) {
  while (!done.load()) g_main_context_iteration(nullptr, TRUE);
}

TEST(MainThread, RunOnMainCarriesWorkAndResultsAcrossThreads) {
  bind_main_thread();
  const std::thread::id main_id = std::this_thread::get_id();
  std::atomic<bool> done{false};
  std::vector<int> seen;
  std::thread worker([&] {
    EXPECT_FALSE(on_main_thread());
    for (int i = 0; i < 50; ++i) {
      int answer = run_on_main([&, i] {
        EXPECT_EQ(std::this_thread::get_id(), main_id);
        seen.push_back(i);  // only the main thread touches `seen`
        return i * 2;
      });
      EXPECT_EQ(answer, i * 2);
    }
    done = true;
    // The flag must be set before the wake-up: pump_until may be asleep inside a blocking
    // iteration, and storing `done` alone does not end that sleep.
    g_main_context_wakeup(nullptr);
  });
  pump_until(done);
  worker.join();
  ASSERT_EQ(seen.size(), 50u);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(seen[i], i);
}

TEST(MainThread, RunOnMainRunsInlineOnTheMainThread) {
  bind_main_thread();
  EXPECT_TRUE(on_main_thread());
  // Nothing turns the loop here, so a call that queued its work and waited for it would hang.
  EXPECT_EQ(run_on_main([] { return 7; }), 7);
}

TEST(MainThread, PostedWorkNeverRunsInsideItsCaller) {
  bind_main_thread();
  std::atomic<bool> ran{false};
  post_to_main([&] { ran = true; });
  EXPECT_FALSE(ran.load());
  pump_until(ran);
}

TEST(MainThread, WorkPostedFirstRunsAheadOfOrdinaryWorkAndDrawing) {
  bind_main_thread();
  std::vector<std::string> order;
  std::atomic<bool> done{false};
  post_to_main([&] { order.push_back("ordinary"); });
  // Drawing and idle work of the toolkit come after both.
  g_idle_add_full(
      G_PRIORITY_HIGH_IDLE,
      [](gpointer data) {
        static_cast<std::vector<std::string>*>(data)->push_back("drawing");
        return G_SOURCE_REMOVE;
      },
      &order, nullptr);
  post_to_main_first([&] { order.push_back("first"); });
  post_to_main([&] { done = true; });
  pump_until(done);
  // The loop above ends once `done` is set, which can be before the lower-priority idle source has
  // run; this drains it while `order` still exists.
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
  EXPECT_EQ(order, (std::vector<std::string>{"first", "ordinary", "drawing"}));
}

}  // namespace
}  // namespace vindra::platform
