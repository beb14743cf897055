#pragma once

#include <filesystem>

namespace vindra::platform {

// WebKit's switch for painting page content with Skia on the CPU.
inline constexpr const char* kCpuRasterizationVariable = "WEBKIT_SKIA_ENABLE_CPU_RENDERING";
// WebKit's switch for drawing pages straight into their windows, without compositing layers.
inline constexpr const char* kNoCompositingVariable = "WEBKIT_DISABLE_COMPOSITING_MODE";

// Whether one of WebKit's switches of software drawing should be set: only
// when the machine has no GPU render node in `dri_folder` and the person left
// that switch unset (`current_setting` null). Without a render node, Mesa's
// GL is its software renderer: Skia's GPU painting on it is slower than its
// CPU painter, and compositing on it costs every page its own compositor,
// tiles and buffers in main memory (about 10 MiB a page, more for the first)
// and every frame a composition on the CPU, which took most of a keystroke's
// time on a long page.
bool wants_software_drawing(const std::filesystem::path& dri_folder, const char* current_setting);

// Sets each of WebKit's switches of software drawing for this process and the
// web processes it starts when wants_software_drawing() holds for /dev/dri.
// Call before any thread starts.
void choose_rasterization();

}  // namespace vindra::platform
