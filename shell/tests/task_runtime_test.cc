#include "platform/task_runtime.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>
#include <vector>

namespace vindra::platform {
namespace {

using namespace std::chrono_literals;

// Runs `work` on a thread of its own and tells whether it finished, so that a
// deadlock fails the test instead of hanging it.
bool finishes(std::function<void()> work) {
  auto done = std::async(std::launch::async, std::move(work));
  return done.wait_for(60s) == std::future_status::ready;
}

TEST(AsyncMutexTest, ServesWaitersInTheOrderTheyAsked) {
  constexpr int kWaiters = 12;
  AsyncMutex mutex;
  std::vector<int> order;  // guarded by `mutex` itself
  std::vector<std::thread> threads;

  auto holder = mutex.lock();
  for (int i = 0; i < kWaiters; ++i) {
    threads.emplace_back([&, i] {
      auto guard = mutex.lock();
      order.push_back(i);
    });
    // The next waiter starts only once this one holds its ticket.
    while (mutex.waiters() != static_cast<std::size_t>(i + 1)) std::this_thread::yield();
  }
  holder.unlock();
  ASSERT_TRUE(finishes([&] {
    for (auto& thread : threads) thread.join();
  }));

  std::vector<int> expected(kWaiters);
  for (int i = 0; i < kWaiters; ++i) expected[i] = i;
  EXPECT_EQ(order, expected);
  EXPECT_EQ(mutex.waiters(), 0u);
}

TEST(AsyncMutexTest, GuardReleasesOnceWhenMovedOrDestroyed) {
  AsyncMutex mutex;
  ASSERT_TRUE(finishes([&] {
    auto first = mutex.lock();
    AsyncMutex::Guard moved = std::move(first);
    EXPECT_FALSE(first);
    EXPECT_TRUE(moved);
    first.unlock();  // a moved-from guard owns nothing
    moved.unlock();
    moved.unlock();  // a second unlock must not hand out an extra turn
    EXPECT_FALSE(moved);

    {
      auto scoped = mutex.lock();
      AsyncMutex::Guard reassigned;
      reassigned = std::move(scoped);
    }  // released by the destructor of `reassigned`
    auto again = mutex.lock();
    EXPECT_TRUE(again);
  }));
}

TEST(TaskRuntimeTest, TimersFireAfterTheirDelayUnlessCancelled) {
  std::atomic<int> fired{0};
  std::atomic<bool> cancelled_ran{false};
  std::atomic<bool> early{false};
  std::promise<void> last_fired;
  {
    TaskRuntime runtime;
    auto start = std::chrono::steady_clock::now();
    auto check = [&, start](std::chrono::milliseconds delay) {
      if (std::chrono::steady_clock::now() - start < delay) early = true;
      ++fired;
    };
    runtime.schedule_after(30ms, [&, check] { check(30ms); });
    runtime.schedule_after(10ms, [&, check] { check(10ms); });
    auto doomed = runtime.schedule_after(20ms, [&] { cancelled_ran = true; });
    EXPECT_TRUE(runtime.cancel(doomed));
    EXPECT_FALSE(runtime.cancel(doomed));
    auto sentinel = runtime.schedule_after(60ms, [&] { last_fired.set_value(); });
    ASSERT_EQ(last_fired.get_future().wait_for(60s), std::future_status::ready);
    EXPECT_FALSE(runtime.cancel(sentinel));  // already fired
  }                                          // drains whatever the timers handed to the pool
  EXPECT_EQ(fired, 2);
  EXPECT_FALSE(early);
  EXPECT_FALSE(cancelled_ran);
}

TEST(TaskRuntimeTest, SlowTasksDoNotStarveANewOne) {
  constexpr int kSlow = 8;
  TaskRuntime runtime(TaskRuntime::Limits{.max_workers = kSlow + 1, .max_blocking = 2});
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::atomic<int> finished{0};
  for (int i = 0; i < kSlow; ++i) {
    runtime.spawn([&, released] {
      released.wait();
      ++finished;
    });
  }
  // Only a fresh thread can run this one: every other worker is waiting for it.
  runtime.spawn([&] { release.set_value(); });
  ASSERT_EQ(released.wait_for(60s), std::future_status::ready);
  ASSERT_TRUE(finishes([&] {
    while (finished != kSlow) std::this_thread::yield();
  }));
}

TEST(TaskRuntimeTest, DestructorWaitsForQueuedNestedAndBlockingWork) {
  std::atomic<int> done{0};
  {
    TaskRuntime runtime(TaskRuntime::Limits{.max_workers = 2, .max_blocking = 1});
    for (int i = 0; i < 20; ++i) {
      runtime.spawn([&] {
        TaskRuntime::sleep_for(1ms);
        runtime.spawn([&] { ++done; });
        runtime.spawn_blocking([&] { ++done; });
        ++done;
      });
    }
    runtime.schedule_after(std::chrono::hours(1), [&] { done += 1000; });  // dropped, not waited for
  }
  EXPECT_EQ(done, 60);
}

TEST(TaskRuntimeTest, AThrowingTaskDoesNotTakeThePoolDown) {
  std::promise<void> ran;
  TaskRuntime runtime(TaskRuntime::Limits{.max_workers = 1, .max_blocking = 1});
  runtime.spawn([] { throw std::runtime_error("boom"); });
  runtime.spawn([&] { ran.set_value(); });
  EXPECT_EQ(ran.get_future().wait_for(60s), std::future_status::ready);
}

}  // namespace
}  // namespace vindra::platform
