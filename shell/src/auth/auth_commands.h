#pragma once
// Bodies of the five sign-in commands. Each blocks its calling task (network,
// secret store, the session lock) and answers a JSON value or an error text.

#include <memory>

#include "platform/application.h"
#include "platform/json.h"
#include "platform/result.h"

namespace vindra::auth {

class AuthState;

std::shared_ptr<AuthState> make_auth_state();
// Gives the state what it needs from the built application: the identifier
// (the secret-store entry), the issuer and resource defaults, and the
// runtime's blocking pool; then starts restoring the stored session when the
// state is the application's own. Call once after the application is built
// and before any command can run.
void configure_auth_state(AuthState& state, platform::Application& app);

// Ends a sign-in still waiting for the browser, and refuses new waits, so the
// runtime's tasks can finish when the program quits. Call after the main loop ends.
void shut_down_auth_state(AuthState& state);

Result<Json> desktop_auth_session(AuthState& state);
Result<Json> desktop_auth_login(platform::Application& app, AuthState& state);
Result<Json> desktop_auth_logout(AuthState& state);
Result<Json> desktop_auth_access_token(AuthState& state);
Result<Json> desktop_auth_refresh(AuthState& state);

}  // namespace vindra::auth
