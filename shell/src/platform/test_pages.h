#pragma once
// Pages a test build serves beside the embedded ones: with "--automation" and
// VINDRA_AUTOMATION_PAGES naming a folder, a request under "/__automation/"
// is answered from that folder, so a test's own pages run in the program's
// web views under the program's policy. Release builds never consult it.

#include <filesystem>
#include <optional>
#include <string_view>

#include "platform/asset_server.h"
#include "platform/manifest.h"

namespace vindra::platform {

inline constexpr std::string_view kTestPagesPrefix = "/__automation/";

// The answer for a path under the prefix (404 when the folder has no such
// file, 400 for a path that would leave the folder), or nothing for any
// other path.
std::optional<AssetResponse> answer_test_page(const ApplicationManifest& manifest, const std::filesystem::path& folder,
                                              std::string_view request_path);

}  // namespace vindra::platform
