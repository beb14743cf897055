/*
 * Carries requests for a labelled window to the main thread and hands back their outcome.
 * with_window looks the label up there and runs a small action on the window found, so a handle
 * holds no window pointer that could go stale; an unknown label becomes an error. destroy makes
 * the same lookup but then calls the host, which does the removal.
 */
#include "platform/window_handle.h"

#include "platform/main_thread.h"
#include "platform/web_window.h"
#include "platform/window_host.h"

namespace vindra::platform {

namespace {

// The label may come from a page; it is not repeated back.
std::string missing() { return "A janela não foi encontrada."; }

// Runs `action` on the window on the main thread, or reports that it is gone.
template <typename F>
auto with_window(WindowHost* host, const std::string& label, F action) {
  // `label` and `action` are captured by reference, so the call must have finished before
  // run_on_main returns. The spelled-out return type lets the error and the action's own Status or
  // Result leave through one type.
  return run_on_main([host, &label, &action]() -> decltype(action(std::declval<WebWindow&>())) {
    WebWindow* window = host->find_window(label);
    if (!window) return make_error(missing());
    return action(*window);
  });
}

}  // namespace

Status WindowHandle::show() const {
  return with_window(host_, label_, [](WebWindow& w) -> Status {
    w.show();
    return {};
  });
}
Result<std::uint64_t> WindowHandle::key_releases_delivered() const {
  return with_window(host_, label_, [](WebWindow& w) -> Result<std::uint64_t> { return w.key_releases_delivered(); });
}
Status WindowHandle::hide() const {
  return with_window(host_, label_, [](WebWindow& w) -> Status {
    w.hide();
    return {};
  });
}
Status WindowHandle::unminimize() const {
  return with_window(host_, label_, [](WebWindow& w) -> Status {
    w.unminimize();
    return {};
  });
}
Status WindowHandle::set_focus() const {
  return with_window(host_, label_, [](WebWindow& w) -> Status {
    w.focus();
    return {};
  });
}
Status WindowHandle::set_title(const std::string& title) const {
  return with_window(host_, label_, [&title](WebWindow& w) -> Status {
    w.set_title(title);
    return {};
  });
}
Status WindowHandle::destroy() const {
  WindowHost* host = host_;
  const std::string& label = label_;
  // Goes to the host instead of WebWindow::destroy, so that the host drops the window and tells
  // its watchers. The lookup comes first so that an unknown label gives an error.
  return run_on_main([host, &label]() -> Status {
    if (!host->find_window(label)) return make_error(missing());
    host->window_destroyed(label);
    return {};
  });
}
Result<bool> WindowHandle::is_visible() const {
  return with_window(host_, label_, [](WebWindow& w) -> Result<bool> { return w.is_visible(); });
}
Result<bool> WindowHandle::is_focused() const {
  return with_window(host_, label_, [](WebWindow& w) -> Result<bool> { return w.is_focused(); });
}
Status WindowHandle::emit(std::string_view event, const Json& payload) const {
  return with_window(host_, label_, [event, &payload](WebWindow& w) -> Status { return w.emit(event, payload); });
}

}  // namespace vindra::platform
