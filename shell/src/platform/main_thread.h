#pragma once
// The one way to reach the GTK main thread from anywhere else. GTK and WebKit
// objects are touched only on that thread.

#include <functional>
#include <future>
#include <type_traits>
#include <utility>

namespace vindra::platform {

// Records the calling thread as the main thread. Called once, before the loop runs.
void bind_main_thread();
bool on_main_thread();

// Queues work on the main loop and returns at once.
void post_to_main(std::function<void()> work);

// Queues work on the main loop ahead of its ordinary work (input, drawing,
// timers): for answers a page is waiting on, which take the loop a moment.
void post_to_main_first(std::function<void()> work);

// Runs `work` on the main thread and waits for its result. On the main thread
// itself it runs inline, so callers never deadlock on themselves.
template <typename F>
auto run_on_main(F&& work) -> std::invoke_result_t<F> {
  using R = std::invoke_result_t<F>;
  if (on_main_thread()) return std::forward<F>(work)();
  auto task = std::make_shared<std::packaged_task<R()>>(std::forward<F>(work));
  auto answer = task->get_future();
  post_to_main([task] { (*task)(); });
  return answer.get();
}

}  // namespace vindra::platform
