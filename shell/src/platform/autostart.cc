/*
 * Keeps one desktop entry file in the user's autostart directory: enabling writes it, disabling
 * deletes it, and the state is read back from the file each time instead of being remembered.
 * Initialization must come first, because it sets the entry's path that all three operations use
 * and the executable that enabling writes into the Exec line.
 */
#include "platform/autostart.h"

#include <unistd.h>

#include <cerrno>
#include <memory>

#include "platform/app_paths.h"
#include "platform/application.h"
#include "platform/error_text.h"
#include "platform/gobject.h"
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
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        out += c;
    }
  }
  // Key file readers skip blanks after "=", so a leading space must be written as "\s" to survive;
  // a leading tab is already "\t" by now.
  if (!out.empty() && out.front() == ' ') out.replace(0, 1, "\\s");
  return out;
}

struct KeyFileDeleter {
  void operator()(GKeyFile* file) const { g_key_file_unref(file); }
};

// Whether the desktops start the entry: it loads as a key file and neither
// "Hidden" nor "X-GNOME-Autostart-enabled" turns it off. An entry they cannot
// read starts nothing.
bool entry_starts(const std::string& text) {
  std::unique_ptr<GKeyFile, KeyFileDeleter> file(g_key_file_new());
  if (!g_key_file_load_from_data(file.get(), text.data(), text.size(), G_KEY_FILE_NONE, nullptr)) return false;
  if (!g_key_file_has_group(file.get(), G_KEY_FILE_DESKTOP_GROUP)) return false;
  // An absent or unreadable value also comes back as FALSE, so the error is what tells it from an
  // explicit "false". Without the keys, "Hidden" counts as false and the other as true, and the
  // entry starts.
  auto flag = [&file](const char* key, bool missing) {
    GErrorHolder error;
    gboolean value = g_key_file_get_boolean(file.get(), G_KEY_FILE_DESKTOP_GROUP, key, error.out());
    return error ? missing : value == TRUE;
  };
  return !flag(G_KEY_FILE_DESKTOP_KEY_HIDDEN, false) && flag("X-GNOME-Autostart-enabled", true);
}

}  // namespace

std::string quote_exec_argument(std::string_view argument) {
  // An empty argument needs quotes, or it would vanish from the line. "%" alone does not call for
  // them: 50% becomes 50%%.
  bool needs_quotes = argument.empty() || argument.find_first_of(kReservedInExec) != std::string_view::npos;
  std::string quoted;
  if (needs_quotes) quoted += '"';
  for (char c : argument) {
    if (needs_quotes && (c == '"' || c == '`' || c == '$' || c == '\\')) quoted += '\\';
    quoted += c;
    if (c == '%') quoted += '%';  // a literal percent, not a field code
  }
  if (needs_quotes) quoted += '"';
  // The second layer doubles the backslashes of the first: a$b is quoted as "a\$b" and stored as
  // "a\\$b". Swapping the layers would give readers a different argument.
  return escape_string_value(quoted);
}

Status Autostart::initialize(Application& app) { return initialize_for(app.manifest().identifier); }

Status Autostart::initialize_for(const std::string& identifier) {
  entry_path_ = (user_config_home() / "autostart" / (identifier + ".desktop")).string();
  auto executable = current_executable_path();
  // On failure the entry path is already set but the executable stays as it was.
  if (!executable) return make_error("could not resolve the running executable: " + executable.error());
  executable_ = std::move(*executable);
  return {};
}

Result<bool> Autostart::is_enabled() const {
  auto text = read_file_if_exists(entry_path_);
  if (!text) return make_error("Não foi possível consultar o início automático: " + text.error() + ".");
  // A missing file is a plain "off", unlike a failed read, which is an error.
  if (!*text) return false;
  return entry_starts(**text);
}

std::string exec_line(const std::string& executable, const std::vector<std::string>& arguments) {
  // Desktops look the program up by the Exec line's first word before they
  // expand its "%%" to "%", so a path holding "%" is started through env.
  std::string exec = executable.find('%') == std::string::npos ? "" : "env ";
  exec += quote_exec_argument(executable);
  for (const auto& argument : arguments) exec += " " + quote_exec_argument(argument);
  return exec;
}

Status Autostart::enable() {
  const std::string exec = exec_line(executable_, launch_args_);
  // The name is escaped here, but exec is not, since each of its words was escaped when quoted.
  // Nothing is taken over from an existing entry.
  std::string entry =
      "[Desktop Entry]\n"
      "Type=Application\n"
      "Name=" +
      escape_string_value(app_name_) +
      "\n"
      "Exec=" +
      exec +
      "\n"
      "X-GNOME-Autostart-enabled=true\n";
  Status written = write_file_atomically(entry_path_, entry);
  if (!written) return make_error("Não foi possível ativar o início automático: " + written.error() + ".");
  return {};
}

Status Autostart::disable() {
  // An entry that is already gone counts as disabled, so repeating the call succeeds.
  if (::unlink(entry_path_.c_str()) != 0 && errno != ENOENT) {
    return make_error("Não foi possível desativar o início automático: " + system_error_text(errno) + ".");
  }
  return {};
}

}  // namespace vindra::platform
