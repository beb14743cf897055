#pragma once
// Digests the program computes on its own data: GLib's, so no crypto library
// is loaded for them.

#include <string>
#include <string_view>

namespace vindra::platform {

// The 32 raw bytes of SHA-256(bytes).
std::string sha256_digest(std::string_view bytes);

}  // namespace vindra::platform
