#include "platform/autostart.h"

#include <unistd.h>

#include <cerrno>
#include <sstream>
#include <system_error>

#include "platform/app_paths.h"
#include "platform/application.h"
#include "platform/kv_store.h"
#include "platform/process_control.h"

namespace vindra::platform {

namespace {

constexpr std::string_view kReservedInExec = " \t\n\"'\\><~|&;$*?#()`";

// The escapes of a value of the string type (applied last, undone first by readers).
std::string escape_string_value(std::string_view value) {
  std::string out;
  for (char c : value) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      default: out += c;
    }
  }
  if (!out.empty() && out.front() == ' ') out.replace(0, 1, "\\s");
  return out;
}

std::string trim(std::string_view text) {
  auto begin = text.find_first_not_of(" \t");
  if (begin == std::string_view::npos) return {};
  auto end = text.find_last_not_of(" \t\r");
  return std::string(text.substr(begin, end - begin + 1));
}

// True when the entry's main group sets Hidden=true.
bool entry_is_hidden(const std::string& text) {
  std::istringstream lines(text);
  std::string line;
  bool in_main_group = false;
  while (std::getline(lines, line)) {
    auto content = trim(line);
    if (content.empty() || content.front() == '#') continue;
    if (content.front() == '[') {
      in_main_group = content == "[Desktop Entry]";
      continue;
    }
    if (!in_main_group) continue;
    auto equals = content.find('=');
    if (equals == std::string::npos) continue;
    if (trim(content.substr(0, equals)) == "Hidden" && trim(content.substr(equals + 1)) == "true") return true;
  }
  return false;
}

}  // namespace

std::string quote_exec_argument(std::string_view argument) {
  bool needs_quotes = argument.empty() || argument.find_first_of(kReservedInExec) != std::string_view::npos;
  std::string quoted;
  if (needs_quotes) quoted += '"';
  for (char c : argument) {
    if (needs_quotes && (c == '"' || c == '`' || c == '$' || c == '\\')) quoted += '\\';
    quoted += c;
    if (c == '%') quoted += '%';  // a literal percent, not a field code
  }
  if (needs_quotes) quoted += '"';
  return escape_string_value(quoted);
}

Status Autostart::initialize(Application& app) { return initialize_for(app.manifest().identifier); }

Status Autostart::initialize_for(const std::string& identifier) {
  entry_path_ = (user_config_home() / "autostart" / (identifier + ".desktop")).string();
  auto executable = current_executable_path();
  if (!executable) return make_error("could not resolve the running executable: " + executable.error());
  executable_ = std::move(*executable);
  return {};
}

Result<bool> Autostart::is_enabled() const {
  auto text = read_file_if_exists(entry_path_);
  if (!text) return make_error(text.error());
  if (!*text) return false;
  return !entry_is_hidden(**text);
}

Status Autostart::enable() {
  std::string exec = quote_exec_argument(executable_);
  for (const auto& argument : launch_args_) exec += " " + quote_exec_argument(argument);
  std::string entry = "[Desktop Entry]\n"
                      "Type=Application\n"
                      "Name=" + escape_string_value(app_name_) + "\n"
                      "Exec=" + exec + "\n"
                      "X-GNOME-Autostart-enabled=true\n";
  return write_file_atomically(entry_path_, entry);
}

Status Autostart::disable() {
  if (::unlink(entry_path_.c_str()) != 0 && errno != ENOENT) {
    return make_error(std::system_category().message(errno));
  }
  return {};
}

}  // namespace vindra::platform
