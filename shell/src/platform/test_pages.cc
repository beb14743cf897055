/*
 * Turns a request path under the test prefix into a response read from disk. What follows the
 * prefix is percent-decoded, checked segment by segment and then opened, ending in a 200, 400 or
 * 404.
 */
#include "platform/test_pages.h"

#include <glib.h>

#include <algorithm>

#include "platform/encoding.h"
#include "platform/gobject.h"

namespace vindra::platform {

namespace {

// True when every segment of the relative path names something inside the folder.
bool stays_inside(std::string_view relative) {
  if (relative.empty()) return false;
  std::size_t start = 0;
  // With <=, a trailing slash is caught: "a/" has size 2, so start = 2 gives an empty segment. A
  // leading slash fails likewise; joining an absolute path would replace the folder.
  while (start <= relative.size()) {
    const std::size_t end = std::min(relative.find('/', start), relative.size());
    const std::string_view segment = relative.substr(start, end - start);
    if (segment.empty() || segment == "." || segment == ".." || segment.find('\\') != std::string_view::npos ||
        segment.find('\0') != std::string_view::npos)
      return false;
    start = end + 1;
  }
  return true;
}

}  // namespace

std::optional<AssetResponse> answer_test_page(const ApplicationManifest& manifest, const std::filesystem::path& folder,
                                              std::string_view request_path) {
  if (!request_path.starts_with(kTestPagesPrefix)) return std::nullopt;
  // Decoded before the check, so "%2e%2e/x" is judged as "../x".
  const std::string relative = percent_decode(request_path.substr(kTestPagesPrefix.size()));
  if (!stays_inside(relative)) return AssetResponse{400, "text/plain", "bad test page path: " + relative, std::nullopt};
  gchar* raw = nullptr;
  gsize length = 0;
  const std::string file = (folder / relative).string();
  if (!g_file_get_contents(file.c_str(), &raw, &length, nullptr)) {
    return AssetResponse{404, "text/plain", "no test page: " + relative, std::nullopt};
  }
  const GCharPtr contents(raw);
  AssetResponse response{200, content_type_for(relative), std::string(contents.get(), length), std::nullopt};
  // The policy is composed without the prefix: "/__automation/a/b.html" counts as "/a/b.html".
  if (relative.ends_with(".html")) response.security_policy = compose_page_policy(manifest, "/" + relative);
  return response;
}

}  // namespace vindra::platform
