#pragma once
// The asynchronous runtime of the shell: tasks on a worker pool, blocking work
// on a pool of its own, one-shot timers, and a first-come-first-served mutex.
//
// Tasks are plain callables run on threads; a task that waits (for a lock, a
// socket, a timer) occupies its thread, so both pools grow on demand up to a
// cap instead of letting one slow task hold up the others.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

namespace vindra::platform {

class ThreadPool;
class TimerQueue;
class WorkCounter;

class TaskRuntime {
 public:
  struct Limits {
    std::size_t max_workers = 64;
    std::size_t max_blocking = 64;
  };
  using TimerId = std::uint64_t;

  TaskRuntime();
  explicit TaskRuntime(Limits limits);
  ~TaskRuntime();  // waits for queued and running work to finish; pending timers are dropped
  TaskRuntime(const TaskRuntime&) = delete;
  TaskRuntime& operator=(const TaskRuntime&) = delete;

  void spawn(std::function<void()> task);
  void spawn_blocking(std::function<void()> work);
  // Runs `task` on the worker pool once `delay` has passed, unless cancelled first.
  TimerId schedule_after(std::chrono::milliseconds delay, std::function<void()> task);
  // True when the timer was still pending and will now never run.
  bool cancel(TimerId id);

  // Blocks the calling worker for `delay` (a task's "sleep").
  static void sleep_for(std::chrono::milliseconds delay);

 private:
  std::shared_ptr<WorkCounter> counter_;  // work handed to either pool and not yet finished
  std::unique_ptr<ThreadPool> workers_;
  std::unique_ptr<ThreadPool> blocking_;
  std::unique_ptr<TimerQueue> timers_;
};

// A mutex whose waiters are served strictly in the order they asked, like a
// semaphore with one permit. Ownership is a move-only guard.
class AsyncMutex {
 public:
  class Guard {
   public:
    Guard() = default;
    Guard(Guard&& other) noexcept;
    Guard& operator=(Guard&& other) noexcept;
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;
    ~Guard();
    explicit operator bool() const { return owner_ != nullptr; }
    void unlock();

   private:
    friend class AsyncMutex;
    explicit Guard(AsyncMutex* owner) : owner_(owner) {}
    AsyncMutex* owner_ = nullptr;
  };

  Guard lock();
  // How many callers are queued behind the current holder.
  std::size_t waiters() const;

 private:
  void release();
  mutable std::mutex mutex_;
  std::condition_variable turn_changed_;
  std::uint64_t next_ticket_ = 0;
  std::uint64_t serving_ = 0;
};

}  // namespace vindra::platform
