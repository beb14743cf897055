#pragma once
// How often a window brings its page back after its web content process
// ended: a page that takes its process down again at once would otherwise
// start process after process in a loop.

#include <chrono>
#include <deque>

namespace vindra::platform {

class ReloadBudget {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::size_t kReloads = 3;
  static constexpr std::chrono::seconds kSpan{60};

  // Counts an end at `now`; true while no more than kReloads ends fell within kSpan.
  bool allow(Clock::time_point now) {
    while (!ends_.empty() && now - ends_.front() >= kSpan) ends_.pop_front();
    ends_.push_back(now);
    return ends_.size() <= kReloads;
  }

 private:
  std::deque<Clock::time_point> ends_;
};

}  // namespace vindra::platform
