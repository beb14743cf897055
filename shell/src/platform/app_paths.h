#pragma once
// Per-user directories of the application, named by its identifier.

#include <filesystem>
#include <string>

namespace vindra::platform {

struct AppPaths {
  std::filesystem::path data_dir;    // $XDG_DATA_HOME/<identifier>
  std::filesystem::path config_dir;  // $XDG_CONFIG_HOME/<identifier>
  std::filesystem::path cache_dir;   // $XDG_CACHE_HOME/<identifier>

  static AppPaths for_identifier(const std::string& identifier);
};

// $XDG_CONFIG_HOME, or ~/.config when it is unset or not absolute.
std::filesystem::path user_config_home();

}  // namespace vindra::platform
