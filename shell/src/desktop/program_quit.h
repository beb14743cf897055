#pragma once
// Ending the program without losing what its pages have not saved yet.

#include <chrono>
#include <set>
#include <string>
#include <string_view>

namespace vindra::desktop {

// The pages a quit under way still waits for, by window label. A page answers
// once it has saved what it holds (or kept it as its local draft); one that
// hangs, has crashed or does not listen never does, so the quit ends after
// `kPatience` whatever is left. Main thread only.
class ProgramQuit {
 public:
  static constexpr std::chrono::milliseconds kPatience{3000};

  // Starts a quit waiting for `labels`; false when one is already under way.
  bool begin(std::set<std::string, std::less<>> labels);
  // The page of `label` is done: true when it was the last one waited for.
  bool page_done(std::string_view label);
  bool under_way() const { return under_way_; }

 private:
  bool under_way_ = false;
  std::set<std::string, std::less<>> waiting_;
};

// Whether a quit waits for the page of the window `label`: the main window's
// and the sticky notes' hold what a person types.
bool quit_waits_for(std::string_view label);

}  // namespace vindra::desktop
