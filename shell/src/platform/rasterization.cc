/*
 * Sets environment variables for software drawing when the machine shows no render node. It must
 * run before anything reads those variables.
 */
#include "platform/rasterization.h"

#include <glib.h>

#include <cstdlib>
#include <system_error>

namespace vindra::platform {

namespace {

bool has_render_node(const std::filesystem::path& dri_folder) {
  std::error_code error;
  // A missing or unreadable folder sets `error` and ends the loop, so it counts as having no
  // render node.
  for (std::filesystem::directory_iterator it(dri_folder, error), end; !error && it != end; it.increment(error)) {
    if (it->path().filename().string().starts_with("renderD")) return true;
  }
  return false;
}

}  // namespace

std::vector<const char*> software_drawing_switches(const std::filesystem::path& dri_folder,
                                                   const std::function<const char*(const char*)>& setting) {
  std::vector<const char*> switches;
  if (has_render_node(dri_folder)) return switches;
  for (const char* variable : {kCpuRasterizationVariable, kNoCompositingVariable}) {
    // A variable that is already set, even to "0", is left out, so the user's own choice stands.
    if (!setting(variable)) switches.push_back(variable);
  }
  return switches;
}

void choose_rasterization() {
  for (const char* variable :
       software_drawing_switches("/dev/dri", [](const char* name) { return std::getenv(name); })) {
    g_setenv(variable, "1", FALSE);
  }
}

}  // namespace vindra::platform
