#include "platform/app_paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace vindra::platform {

namespace fs = std::filesystem;

namespace {

fs::path home_directory() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir) return entry->pw_dir;
  return "/";
}

// An XDG base directory: the variable when it holds an absolute path (relative
// ones are invalid and ignored), else the default under the home directory.
fs::path base_directory(const char* variable, const char* default_below_home) {
  if (const char* value = std::getenv(variable); value && *value == '/') return value;
  return home_directory() / default_below_home;
}

}  // namespace

fs::path user_config_home() { return base_directory("XDG_CONFIG_HOME", ".config"); }

AppPaths AppPaths::for_identifier(const std::string& identifier) {
  return AppPaths{
      .data_dir = base_directory("XDG_DATA_HOME", ".local/share") / identifier,
      .config_dir = user_config_home() / identifier,
      .cache_dir = base_directory("XDG_CACHE_HOME", ".cache") / identifier,
  };
}

}  // namespace vindra::platform
