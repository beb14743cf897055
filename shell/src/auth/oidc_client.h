#pragma once
// The OpenID Connect exchanges of the desktop sign-in: discovery, the two
// token requests and the signed-in user. No state is kept between calls; each
// failure is one display text (Brazilian Portuguese, at times followed by the
// underlying error's own text).

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "auth/auth_session.h"
#include "auth/auth_settings.h"
#include "auth/clock.h"
#include "auth/url_tools.h"
#include "platform/http_client.h"
#include "platform/result.h"

namespace vindra::auth {

struct Discovery {
  std::string issuer;  // as configured: the document's value without trailing "/"
  std::string authorization_endpoint;
  std::string token_endpoint;
  std::optional<std::string> userinfo_endpoint;
  std::vector<std::string> code_challenge_methods_supported;
};

struct TokenResponse {
  std::string access_token;
  std::optional<std::string> refresh_token;
  std::optional<std::int64_t> expires_in;
  std::optional<std::string> id_token;
};

struct RefreshFailure {
  std::string message;
  // False only when the provider refused the refresh token ("invalid_grant").
  bool retryable = true;
};

using RefreshResult = std::variant<StoredSession, RefreshFailure>;

// What the exchanges read besides their arguments.
struct OidcEnvironment {
  const AuthSettings& settings;
  const Clock& clock;
};

// --- reading the provider's answers (no network) ---
Result<Discovery> read_discovery(const platform::HttpResponse& response, const std::string& configured_issuer);
Result<TokenResponse> read_token_answer(const platform::HttpResponse& response);
std::variant<TokenResponse, RefreshFailure> read_refresh_answer(const platform::HttpResponse& response);
std::optional<AuthUser> read_userinfo(const platform::HttpResponse& response);
// The user in the ID token's payload (signature and claims not checked).
std::optional<AuthUser> read_id_token_user(const std::optional<std::string>& id_token);
// User information wins; the ID token is the fallback. When both name a
// subject they must agree.
Result<AuthUser> choose_user(const std::optional<AuthUser>& from_userinfo,
                             const std::optional<AuthUser>& from_id_token);

// --- exchanges ---
Result<platform::HttpClient> http_client();
Result<Discovery> discover(platform::HttpClient& client, const std::string& issuer);
Result<TokenResponse> token_request(platform::HttpClient& client, const std::string& token_endpoint,
                                    const FormPairs& pairs);
Result<AuthUser> user_from_token(platform::HttpClient& client, const Discovery& discovery, const TokenResponse& tokens);
Result<StoredSession> exchange_code(const OidcEnvironment& env, platform::HttpClient& client,
                                    const Discovery& discovery, const std::string& code,
                                    const std::string& redirect_uri, const std::string& verifier);
// Refreshes against `issuer`, the provider the refresh token came from.
RefreshResult refresh_session(const OidcEnvironment& env, const std::string& issuer, const std::string& refresh_token);

}  // namespace vindra::auth
