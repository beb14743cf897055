/*
 * Hands closures to the GLib main loop and remembers which thread was bound as the main one. Each
 * closure is boxed on the heap, run once as an idle source and then deleted by the source's
 * destroy callback.
 */
#include "platform/main_thread.h"

#include <glib.h>

#include <atomic>
#include <thread>

namespace vindra::platform {

namespace {
// Until a thread is bound this holds the id of no thread, so on_main_thread() is false everywhere.
std::atomic<std::thread::id> g_main_thread{};

gboolean run_posted(gpointer data) {
  auto* work = static_cast<std::function<void()>*>(data);
  (*work)();
  return G_SOURCE_REMOVE;
}

void free_posted(gpointer data) { delete static_cast<std::function<void()>*>(data); }
}  // namespace

void bind_main_thread() { g_main_thread.store(std::this_thread::get_id()); }

bool on_main_thread() { return g_main_thread.load() == std::this_thread::get_id(); }

namespace {
void post_at(int priority, std::function<void()> work) {
  auto* boxed = new std::function<void()>(std::move(work));
  // Always queued, even from the main thread, so posted work never runs
  // inside its caller.
  g_idle_add_full(priority, run_posted, boxed, free_posted);
}
}  // namespace

void post_to_main(std::function<void()> work) { post_at(G_PRIORITY_DEFAULT, std::move(work)); }

void post_to_main_first(std::function<void()> work) { post_at(G_PRIORITY_HIGH, std::move(work)); }

}  // namespace vindra::platform
