#pragma once
// The one rule for "this machine" in an address: plain http is allowed only
// to it (a development service or identity provider), everywhere else https.

#include <string_view>

namespace vindra::platform {

// True for exactly 127.0.0.1, [::1] (or ::1) and localhost in any letter
// case. Other 127.x.y.z addresses are refused: they need not be this machine's
// own listener, and nothing here is served from them.
bool is_loopback_host(std::string_view host);

}  // namespace vindra::platform
