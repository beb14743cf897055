#include "platform/task_runtime.h"

#include <cstdio>
#include <deque>
#include <exception>
#include <map>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vindra::platform {

namespace {

// A pool thread with nothing to do for this long leaves; the pool starts a
// new one when work arrives again.
constexpr std::chrono::seconds kIdleTimeout{10};

void run_guarded(std::function<void()>& task) {
  try {
    task();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "A background task failed: %s\n", error.what());
  } catch (...) {
    std::fprintf(stderr, "A background task failed: unknown exception\n");
  }
}

}  // namespace

// Counts work that was handed to either pool and has not finished yet, so the
// runtime can wait for all of it, including work that other work spawned.
class WorkCounter {
 public:
  void add() {
    std::lock_guard lock(mutex_);
    ++outstanding_;
  }
  void done() {
    std::lock_guard lock(mutex_);
    if (--outstanding_ == 0) all_done_.notify_all();
  }
  void wait_until_idle() {
    std::unique_lock lock(mutex_);
    all_done_.wait(lock, [this] { return outstanding_ == 0; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable all_done_;
  std::size_t outstanding_ = 0;
};

// Threads that start when queued work finds no idle thread (up to a cap) and
// leave after a spell of idleness.
class ThreadPool {
 public:
  explicit ThreadPool(std::size_t max_threads) : max_threads_(max_threads == 0 ? 1 : max_threads) {}

  ~ThreadPool() {
    std::vector<std::thread> to_join;
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
      for (auto& [id, thread] : threads_) to_join.push_back(std::move(thread));
      threads_.clear();
      for (auto& thread : finished_) to_join.push_back(std::move(thread));
      finished_.clear();
    }
    work_available_.notify_all();
    for (auto& thread : to_join) thread.join();
  }

  void submit(std::function<void()> task) {
    std::vector<std::thread> to_join;
    {
      std::lock_guard lock(mutex_);
      queue_.push_back(std::move(task));
      to_join.swap(finished_);
      if (queue_.size() > idle_ && threads_.size() < max_threads_) {
        std::thread thread(&ThreadPool::worker_loop, this);
        auto id = thread.get_id();
        threads_.emplace(id, std::move(thread));
      } else {
        work_available_.notify_one();
      }
    }
    for (auto& thread : to_join) thread.join();
  }

 private:
  void worker_loop() {
    std::unique_lock lock(mutex_);
    while (true) {
      ++idle_;
      bool woke = work_available_.wait_for(lock, kIdleTimeout, [this] { return !queue_.empty() || stopping_; });
      --idle_;
      if (!queue_.empty()) {
        auto task = std::move(queue_.front());
        queue_.pop_front();
        lock.unlock();
        task();
        lock.lock();
        continue;
      }
      if (stopping_) return;  // the destructor joins this thread
      if (!woke) {
        // Idle for too long: hand our own handle over so a later submit (or the
        // destructor) joins it once we have returned.
        auto self = threads_.find(std::this_thread::get_id());
        finished_.push_back(std::move(self->second));
        threads_.erase(self);
        return;
      }
    }
  }

  const std::size_t max_threads_;
  std::mutex mutex_;
  std::condition_variable work_available_;
  std::deque<std::function<void()>> queue_;
  std::map<std::thread::id, std::thread> threads_;
  std::vector<std::thread> finished_;
  std::size_t idle_ = 0;
  bool stopping_ = false;
};

// One thread that sleeps until the earliest deadline and hands due tasks to
// `dispatch`. The thread starts with the first timer.
class TimerQueue {
 public:
  explicit TimerQueue(std::function<void(std::function<void()>)> dispatch) : dispatch_(std::move(dispatch)) {}
  ~TimerQueue() { shutdown(); }

  TaskRuntime::TimerId add(std::chrono::milliseconds delay, std::function<void()> task) {
    std::lock_guard lock(mutex_);
    auto id = next_id_++;
    if (stopping_) return id;  // the runtime is going away; the timer never fires
    auto deadline = std::chrono::steady_clock::now() + delay;
    pending_.emplace(id, std::move(task));
    by_deadline_.emplace(deadline, id);
    if (!thread_.joinable()) thread_ = std::thread(&TimerQueue::run, this);
    changed_.notify_one();
    return id;
  }

  bool cancel(TaskRuntime::TimerId id) {
    std::lock_guard lock(mutex_);
    // The deadline entry stays behind and is skipped when it comes due.
    return pending_.erase(id) > 0;
  }

  // Drops every pending timer and stops the thread.
  void shutdown() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
      pending_.clear();
      by_deadline_.clear();
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
  }

 private:
  void run() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
      if (by_deadline_.empty()) {
        changed_.wait(lock);
        continue;
      }
      auto first = by_deadline_.begin();
      const auto deadline = first->first;  // a copy: the entry may go while we wait
      if (std::chrono::steady_clock::now() < deadline) {
        changed_.wait_until(lock, deadline);
        continue;
      }
      auto id = first->second;
      by_deadline_.erase(first);
      auto due = pending_.find(id);
      if (due == pending_.end()) continue;  // cancelled
      auto task = std::move(due->second);
      pending_.erase(due);
      lock.unlock();
      dispatch_(std::move(task));
      lock.lock();
    }
  }

  std::function<void(std::function<void()>)> dispatch_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::multimap<std::chrono::steady_clock::time_point, TaskRuntime::TimerId> by_deadline_;
  std::unordered_map<TaskRuntime::TimerId, std::function<void()>> pending_;
  TaskRuntime::TimerId next_id_ = 1;
  bool stopping_ = false;
  std::thread thread_;
};

TaskRuntime::TaskRuntime() : TaskRuntime(Limits{}) {}

TaskRuntime::TaskRuntime(Limits limits)
    : counter_(std::make_shared<WorkCounter>()),
      workers_(std::make_unique<ThreadPool>(limits.max_workers)),
      blocking_(std::make_unique<ThreadPool>(limits.max_blocking)),
      timers_(std::make_unique<TimerQueue>([this](std::function<void()> task) { spawn(std::move(task)); })) {}

TaskRuntime::~TaskRuntime() {
  timers_->shutdown();
  counter_->wait_until_idle();
  workers_.reset();
  blocking_.reset();
}

void TaskRuntime::spawn(std::function<void()> task) {
  counter_->add();
  workers_->submit([task = std::move(task), counter = counter_]() mutable {
    run_guarded(task);
    counter->done();
  });
}

void TaskRuntime::spawn_blocking(std::function<void()> work) {
  counter_->add();
  blocking_->submit([work = std::move(work), counter = counter_]() mutable {
    run_guarded(work);
    counter->done();
  });
}

TaskRuntime::TimerId TaskRuntime::schedule_after(std::chrono::milliseconds delay, std::function<void()> task) {
  return timers_->add(delay, std::move(task));
}

bool TaskRuntime::cancel(TimerId id) { return timers_->cancel(id); }

void TaskRuntime::sleep_for(std::chrono::milliseconds delay) { std::this_thread::sleep_for(delay); }

// --- AsyncMutex ---

AsyncMutex::Guard AsyncMutex::lock() {
  std::unique_lock lock(mutex_);
  auto ticket = next_ticket_++;
  turn_changed_.wait(lock, [&] { return serving_ == ticket; });
  return Guard(this);
}

std::size_t AsyncMutex::waiters() const {
  std::lock_guard lock(mutex_);
  auto queued = next_ticket_ - serving_;  // the holder and everyone behind it
  return queued == 0 ? 0 : static_cast<std::size_t>(queued - 1);
}

void AsyncMutex::release() {
  std::lock_guard lock(mutex_);
  ++serving_;
  turn_changed_.notify_all();
}

AsyncMutex::Guard::Guard(Guard&& other) noexcept : owner_(std::exchange(other.owner_, nullptr)) {}

AsyncMutex::Guard& AsyncMutex::Guard::operator=(Guard&& other) noexcept {
  if (this != &other) {
    unlock();
    owner_ = std::exchange(other.owner_, nullptr);
  }
  return *this;
}

AsyncMutex::Guard::~Guard() { unlock(); }

void AsyncMutex::Guard::unlock() {
  if (owner_) std::exchange(owner_, nullptr)->release();
}

}  // namespace vindra::platform
