#pragma once
// Close requests offered to sticky notes' pages and not answered yet.

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace vindra::desktop {

// By window label. A page answers a close request by closing its window; one
// that hangs, has crashed or does not listen never does, so a request repeated
// after `kPatience` closes the note without its page. Main thread only: close
// requests and window destruction both arrive there.
class StickyCloseRequests {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::seconds kPatience{2};

  // Records a close request made at `now`; true when an earlier one has
  // waited for its page at least `kPatience`.
  bool overdue(const std::string& label, Clock::time_point now);
  // The window is gone: its requests are over.
  void forget(std::string_view label);

 private:
  std::map<std::string, Clock::time_point, std::less<>> first_request_;
};

}  // namespace vindra::desktop
