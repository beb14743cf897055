#pragma once
// The signed-in session as memory holds it, and the JSON forms web content
// receives (never the tokens of the session as a whole).

#include <cstdint>
#include <optional>
#include <string>

#include "platform/json.h"

namespace vindra::auth {

struct AuthUser {
  std::string sub;
  std::optional<std::string> name;
  std::optional<std::string> email;
  std::optional<std::string> picture;

  bool operator==(const AuthUser&) const = default;
};

struct StoredSession {
  std::string issuer;  // where the tokens came from; a refresh goes back only there
  std::string access_token;
  std::optional<std::string> refresh_token;
  std::int64_t expires_at = 0;  // Unix seconds, already 60 s before the provider's end
  AuthUser user;
};

inline constexpr std::int64_t kDefaultLifetimeSeconds = 900;
inline constexpr std::int64_t kExpirySafetyMarginSeconds = 60;
inline constexpr std::int64_t kStaleWithinSeconds = 30;

// now - 60 + lifetime (900 when the provider gave none), saturating at the
// limits of the type instead of wrapping on an absurd "expires_in".
std::int64_t expires_at(std::int64_t now, std::optional<std::int64_t> expires_in);
// A session is refreshed before use once 30 seconds or less remain.
bool is_stale(const StoredSession& session, std::int64_t now);

// {"sub", "name", "email", "picture"}, absent values written null.
Json auth_user_json(const AuthUser& user);
// {"user": AuthUser}
Json auth_session_json(const AuthUser& user);

}  // namespace vindra::auth
