#pragma once
// The interactive sign-in: the system browser goes to the provider, comes back
// to the loopback listener with a code, and the code becomes a session.

#include <functional>
#include <string>

#include "auth/auth_state.h"
#include "platform/json.h"
#include "platform/result.h"

namespace vindra::auth {

// Opens an address in the user's default browser; the error is the opener's text.
using BrowserOpener = std::function<Status(const std::string& url)>;

// Answers the AuthSession of the signed-in user, or the text that ended the sign-in.
Result<Json> sign_in(AuthState& state, const BrowserOpener& open_browser);

}  // namespace vindra::auth
