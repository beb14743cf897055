/*
 * Restarts the program by replacing the image of the running process. Initialisation must succeed
 * first, because it stores the application and the executable path that the restart uses.
 */
#include "platform/process_control.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <system_error>

#include "platform/application.h"

namespace vindra::platform {

Result<std::string> current_executable_path() {
  std::string buffer(4096, '\0');
  while (true) {
    ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n < 0) return make_error(std::system_category().message(errno));
    // readlink cuts a long path without an error and adds no terminator, so only a result shorter
    // than the buffer is known to be whole; 4096 bytes in a 4096-byte buffer lead to a retry with
    // 8192.
    if (static_cast<std::size_t>(n) < buffer.size()) {
      buffer.resize(static_cast<std::size_t>(n));
      break;
    }
    buffer.resize(buffer.size() * 2);  // possibly cut short; try a larger buffer
  }
  constexpr std::string_view kDeleted = " (deleted)";
  if (buffer.size() > kDeleted.size() && buffer.ends_with(kDeleted)) buffer.resize(buffer.size() - kDeleted.size());
  return buffer;
}

std::vector<std::string> restart_arguments(const std::vector<std::string>& original) {
  std::vector<std::string> arguments;
  for (std::size_t i = 0; i < original.size(); ++i) {
    if (i > 0 && original[i] == "--autostart") continue;
    arguments.push_back(original[i]);
  }
  return arguments;
}

Status ProcessControl::initialize(Application& app) {
  app_ = &app;
  // Resolved now: after an update has replaced the file, the link names a
  // deleted file, while this path names the new one.
  auto executable = current_executable_path();
  if (!executable) return make_error("could not resolve the running executable: " + executable.error());
  executable_ = std::move(*executable);
  return {};
}

Status ProcessControl::restart() {
  auto arguments = restart_arguments(app_->args());
  if (arguments.empty()) arguments.push_back(executable_);
  std::vector<char*> argv;
  // These pointers borrow the strings in `arguments`, which must stay unchanged until execv has
  // run.
  for (auto& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  // A successful execv discards whatever stdio still has buffered, so pending output is written
  // first.
  std::fflush(nullptr);
  ::execv(executable_.c_str(), argv.data());
  return make_error(std::system_category().message(errno));
}

}  // namespace vindra::platform
