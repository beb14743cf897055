/*
 * Works out when a session expires and when it is due for a refresh, and writes the user as JSON
 * with no token in it.
 */
#include "auth/auth_session.h"

#include <limits>

namespace vindra::auth {
namespace {

std::int64_t saturating_add(std::int64_t a, std::int64_t b) {
  std::int64_t sum;
  if (!__builtin_add_overflow(a, b, &sum)) return sum;
  // A sum overflows only when both operands have the same sign, so the sign of b tells which limit
  // was passed.
  return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
}

Json optional_text(const std::optional<std::string>& value) { return value ? Json(*value) : Json(nullptr); }

}  // namespace

std::int64_t expires_at(std::int64_t now, std::optional<std::int64_t> expires_in) {
  // With now = 1000, a lifetime of 300 gives 1240, and a missing one gives 1840.
  return saturating_add(saturating_add(now, -kExpirySafetyMarginSeconds), expires_in.value_or(kDefaultLifetimeSeconds));
}

bool is_stale(const StoredSession& session, std::int64_t now) {
  // A session with expires_at = 1240 is stale from 1210 on.
  return saturating_add(now, kStaleWithinSeconds) >= session.expires_at;
}

Json auth_user_json(const AuthUser& user) {
  Json json = Json::object();
  json["sub"] = user.sub;
  json["name"] = optional_text(user.name);
  json["email"] = optional_text(user.email);
  json["picture"] = optional_text(user.picture);
  return json;
}

Json auth_session_json(const AuthUser& user) {
  Json json = Json::object();
  json["user"] = auth_user_json(user);
  return json;
}

}  // namespace vindra::auth
