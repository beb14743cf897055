#pragma once
// Start at login: an XDG autostart entry that launches this executable with
// the configured arguments.

#include <string>
#include <string_view>
#include <vector>

#include "platform/facility.h"
#include "platform/result.h"

namespace vindra::platform {

// One argument of a desktop entry's Exec line, written as it appears in the
// file: quoted when it holds a reserved character, with the escapes of quoted
// arguments, "%" doubled, and the escapes of the string value type on top.
std::string quote_exec_argument(std::string_view argument);
// The Exec line that starts `executable` with `arguments`.
std::string exec_line(const std::string& executable, const std::vector<std::string>& arguments);

class Autostart : public Facility {
 public:
  Autostart(std::string app_name, std::vector<std::string> launch_args)
      : app_name_(std::move(app_name)), launch_args_(std::move(launch_args)) {}
  std::string_view name() const override { return "autostart"; }
  Status initialize(Application& app) override;
  // What initialize() does with the application's identifier: places the
  // entry in the user's autostart directory and resolves this executable.
  Status initialize_for(const std::string& identifier);

  Result<bool> is_enabled() const;
  Status enable();
  Status disable();

  const std::string& entry_path() const { return entry_path_; }

 private:
  std::string app_name_;
  std::vector<std::string> launch_args_;
  std::string entry_path_;
  std::string executable_;
};

}  // namespace vindra::platform
