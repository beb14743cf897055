#pragma once
// A thread-safe reference to a labelled window. Every request is carried to the
// main thread and may fail (the window may be gone by then).

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/json.h"
#include "platform/result.h"

namespace vindra::platform {

class Application;
class WindowHost;

class WindowHandle {
 public:
  WindowHandle(WindowHost* host, std::string label) : host_(host), label_(std::move(label)) {}
  const std::string& label() const { return label_; }
  // The application holding the window; defined beside Application, whose
  // callers alone have use for it.
  inline Application& application() const;

  Status show() const;
  Status hide() const;
  Status unminimize() const;
  Status set_focus() const;
  Status set_title(const std::string& title) const;
  Status destroy() const;
  Result<bool> is_visible() const;
  Result<bool> is_focused() const;
  // See WebWindow::key_releases_delivered.
  Result<std::uint64_t> key_releases_delivered() const;
  // Sends a named event with a JSON payload to this window's page.
  Status emit(std::string_view event, const Json& payload) const;

 private:
  WindowHost* host_;
  std::string label_;
};

}  // namespace vindra::platform
