#pragma once
// The scheme that serves embedded content, and the origin of every page.

#include <string>
#include <string_view>

namespace vindra::platform {

inline constexpr const char* kAppScheme = "vindra";
inline constexpr const char* kAppOrigin = "vindra://localhost";

// Whether `uri` is a page of the program's own origin.
inline bool is_app_page_uri(const char* uri) {
  const std::string prefix = std::string(kAppOrigin) + "/";
  return uri && std::string_view(uri).substr(0, prefix.size()) == prefix;
}

}  // namespace vindra::platform
