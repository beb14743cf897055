#pragma once

#include <filesystem>
#include <functional>
#include <vector>

namespace vindra::platform {

// WebKit's switch for painting page content with Skia on the CPU.
inline constexpr const char* kCpuRasterizationVariable = "WEBKIT_SKIA_ENABLE_CPU_RENDERING";
// WebKit's switch for drawing pages straight into their windows, without compositing layers.
inline constexpr const char* kNoCompositingVariable = "WEBKIT_DISABLE_COMPOSITING_MODE";

// WebKit's switches of software drawing to set: none when the machine has a
// GPU render node in `dri_folder`, else each one the person left unset
// (`setting` answers a variable's value, null when unset). Without a render
// node, Mesa's GL is its software renderer: Skia's GPU painting on it is
// slower than its CPU painter, and compositing on it costs every page its own
// compositor, tiles and buffers in main memory (about 10 MiB a page, more for
// the first) and every frame a composition on the CPU, which took most of a
// keystroke's time on a long page.
std::vector<const char*> software_drawing_switches(const std::filesystem::path& dri_folder,
                                                   const std::function<const char*(const char*)>& setting);

// Sets software_drawing_switches() for /dev/dri in this process's environment,
// which the web processes it starts inherit. Call before any thread starts.
void choose_rasterization();

}  // namespace vindra::platform
