#pragma once
// Process control: restart into the (possibly updated) executable.

#include <string>
#include <vector>

#include "platform/facility.h"
#include "platform/result.h"

namespace vindra::platform {

// The absolute path of this process's executable, read from /proc/self/exe.
// A file replaced on disk since the start (by an update) is reported by the
// kernel with " (deleted)" appended; that suffix is dropped, so the path names
// whatever file is there now.
Result<std::string> current_executable_path();

// The argument vector of a restart: the original one without "--autostart"
// (the program name in front is kept as it was).
std::vector<std::string> restart_arguments(const std::vector<std::string>& original);

class ProcessControl : public Facility {
 public:
  std::string_view name() const override { return "process"; }
  Status initialize(Application& app) override;
  // Replaces this process with a fresh start of the executable, keeping the
  // original arguments except "--autostart". Returns only on failure.
  Status restart();

 private:
  Application* app_ = nullptr;
  std::string executable_;
};

}  // namespace vindra::platform
