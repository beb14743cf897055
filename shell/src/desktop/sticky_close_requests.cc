// Closing a sticky note through its window: offered to the page, forced when
// the page leaves the request unanswered.

#include "desktop/sticky_close_requests.h"

#include "desktop/desktop_commands.h"
#include "platform/main_thread.h"

namespace vindra::desktop {

bool StickyCloseRequests::overdue(const std::string& label, Clock::time_point now) {
  auto [first, added] = first_request_.try_emplace(label, now);
  return !added && now - first->second >= kPatience;
}

void StickyCloseRequests::forget(std::string_view label) {
  if (auto found = first_request_.find(label); found != first_request_.end()) first_request_.erase(found);
}

void request_sticky_close(DesktopState& state, const WindowHandle& window) {
  const bool overdue = state.sticky_close_requests.overdue(window.label(), StickyCloseRequests::Clock::now());
  // Posted: the window must not go away, nor its page be called, inside the
  // toolkit's own close request.
  if (overdue) {
    platform::post_to_main([window] { (void)close_sticky_note(window); });
  } else {
    platform::post_to_main([window] { (void)window.emit("desktop:sticky-close-requested", input_mark(window)); });
  }
}

void sticky_window_destroyed(DesktopState& state, const std::string& label) {
  state.sticky_close_requests.forget(label);
}

}  // namespace vindra::desktop
