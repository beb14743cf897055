#pragma once

#include <filesystem>

namespace vindra::platform {

// WebKit's switch for painting page content with Skia on the CPU.
inline constexpr const char* kCpuRasterizationVariable = "WEBKIT_SKIA_ENABLE_CPU_RENDERING";

// Whether pages should be painted on the CPU: only when the machine has no GPU
// render node in `dri_folder` and the person left WebKit's switch unset
// (`current_setting` null). Without a render node, Mesa's GL is its software
// renderer, and Skia's GPU painting on it is slower than its CPU painter and
// keeps each window's textures, glyph atlases and caches in main memory.
bool wants_cpu_rasterization(const std::filesystem::path& dri_folder, const char* current_setting);

// Sets WebKit's switch for this process and the web processes it starts when
// wants_cpu_rasterization() holds for /dev/dri. Call before any thread starts.
void choose_rasterization();

}  // namespace vindra::platform
