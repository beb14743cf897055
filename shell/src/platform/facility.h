#pragma once
// A shell facility: registered before the application is built and
// initialised, in registration order, when it is.

#include <string_view>

#include "platform/result.h"

namespace vindra::platform {

class Application;
class WebWindow;

class Facility {
 public:
  virtual ~Facility() = default;
  virtual std::string_view name() const = 0;
  virtual Status initialize(Application& app) = 0;
  // A window (and its web view) was created; called on the main thread.
  virtual void window_created(WebWindow& /*window*/) {}
  // A window is about to be destroyed; called on the main thread.
  virtual void window_destroying(WebWindow& /*window*/) {}
  // The application is about to leave its event loop; called on the main thread.
  virtual void application_exiting() {}
};

}  // namespace vindra::platform
