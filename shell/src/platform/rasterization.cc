#include "platform/rasterization.h"

#include <glib.h>

#include <cstdlib>
#include <system_error>

namespace vindra::platform {

bool wants_software_drawing(const std::filesystem::path& dri_folder, const char* current_setting) {
  if (current_setting) return false;
  std::error_code error;
  for (std::filesystem::directory_iterator it(dri_folder, error), end; !error && it != end; it.increment(error)) {
    if (it->path().filename().string().starts_with("renderD")) return false;
  }
  return true;
}

void choose_rasterization() {
  for (const char* variable : {kCpuRasterizationVariable, kNoCompositingVariable}) {
    if (wants_software_drawing("/dev/dri", std::getenv(variable))) g_setenv(variable, "1", FALSE);
  }
}

}  // namespace vindra::platform
