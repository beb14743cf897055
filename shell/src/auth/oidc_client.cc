/*
 * Turns provider answers into discovery data, tokens and a user, and runs the HTTP requests that
 * fetch them. The read_ functions work on a response already received, while the functions taking
 * a client send a request and pass its response to a reader. Both exchange_code and
 * refresh_session post to the discovered token endpoint, find the user through user_from_token and
 * end in make_session. Discovery has to come first, since it supplies the endpoints and the issuer
 * stored in the session. Errors travel up as text, except on the refresh path, where
 * RefreshFailure also says whether another attempt makes sense.
 */
#include "auth/oidc_client.h"

#include <algorithm>

#include "auth/strict_json.h"
#include "platform/encoding.h"

namespace vindra::auth {
namespace {

// Starts with "/", so the issuer it is appended to must not end with one.
constexpr std::string_view kDiscoveryPath = "/.well-known/openid-configuration";
const std::string kNoAccountData = "O login não retornou os dados da conta.";

bool is_success(long status) { return status >= 200 && status <= 299; }

// Removes a whole run of slashes: "host//" becomes "host", and a text of slashes alone becomes
// empty.
std::string without_trailing_slashes(std::string text) {
  while (!text.empty() && text.back() == '/') text.pop_back();
  return text;
}

// Only access_token is mandatory; the other fields may be absent or null, but one of the wrong
// type rejects the whole answer. Errors carry no display prefix, so callers add their own where
// they want one.
Result<TokenResponse> parse_token_response(const std::string& body) {
  auto doc = StrictObject::parse(body, {"access_token", "refresh_token", "expires_in", "id_token"});
  if (!doc) return make_error(doc.error());
  auto access = doc->required_string("access_token");
  if (!access) return make_error(access.error());
  auto refresh = doc->optional_string("refresh_token");
  if (!refresh) return make_error(refresh.error());
  auto expires = doc->optional_int64("expires_in");
  if (!expires) return make_error(expires.error());
  auto id_token = doc->optional_string("id_token");
  if (!id_token) return make_error(id_token.error());
  return TokenResponse{*access, *refresh, *expires, *id_token};
}

struct OAuthError {
  std::string error;
  std::optional<std::string> description;
};

// Gives nothing unless the body is an object with a string "error". A description of the wrong
// type also discards the error code, and callers then treat the body as unreadable.
std::optional<OAuthError> parse_oauth_error(const std::string& body) {
  auto doc = StrictObject::parse(body, {"error", "error_description"});
  if (!doc) return std::nullopt;
  auto error = doc->required_string("error");
  auto description = doc->optional_string("error_description");
  if (!error || !description) return std::nullopt;
  return OAuthError{*error, *description};
}

// UserInfo and IdTokenClaims share one shape.
std::optional<AuthUser> parse_user(std::string_view body) {
  auto doc = StrictObject::parse(body, {"sub", "email", "name", "picture"});
  if (!doc) return std::nullopt;
  auto sub = doc->required_string("sub");
  auto email = doc->optional_string("email");
  auto name = doc->optional_string("name");
  auto picture = doc->optional_string("picture");
  // Only the subject is required, but an optional field of the wrong type still rejects the user.
  if (!sub || !email || !name || !picture) return std::nullopt;
  // Positional: name goes before email here although they are read the other way round. Both have
  // the same type, so a swap would compile unnoticed.
  return AuthUser{*sub, *name, *email, *picture};
}

// The refresh token is passed apart from `tokens` because the refresh path may have to keep the
// previous one.
StoredSession make_session(const OidcEnvironment& env, const std::string& issuer, const TokenResponse& tokens,
                           std::optional<std::string> refresh_token, AuthUser user) {
  return StoredSession{
      .issuer = issuer,
      .access_token = tokens.access_token,
      .refresh_token = std::move(refresh_token),
      .expires_at = expires_at(env.clock.unix_seconds(), tokens.expires_in),
      .user = std::move(user),
  };
}

// Answers are JSON; a provider gets 30 seconds per request and no redirect is followed.
platform::HttpOptions auth_http_options() {
  platform::HttpOptions options;
  options.headers = {"Accept: application/json"};
  options.time_limit_ms = 30'000;
  return options;
}

}  // namespace

// Checks the status before the body, so an error page is reported by its status and not as
// malformed JSON. The issuer in the result equals `configured_issuer`, because a difference ends
// the call.
Result<Discovery> read_discovery(const platform::HttpResponse& response, const std::string& configured_issuer) {
  if (!is_success(response.status)) {
    return make_error("O login Kelbor respondeu " + platform::status_text(response.status) + ". Tente novamente.");
  }
  const std::string invalid = "A configuração do login Kelbor é inválida: ";
  auto doc = StrictObject::parse(response.body, {"issuer", "authorization_endpoint", "token_endpoint",
                                                 "userinfo_endpoint", "code_challenge_methods_supported"});
  if (!doc) return make_error(invalid + doc.error());
  auto issuer = doc->required_string("issuer");
  if (!issuer) return make_error(invalid + issuer.error());
  auto authorization = doc->required_string("authorization_endpoint");
  if (!authorization) return make_error(invalid + authorization.error());
  auto token = doc->required_string("token_endpoint");
  if (!token) return make_error(invalid + token.error());
  auto userinfo = doc->optional_string("userinfo_endpoint");
  if (!userinfo) return make_error(invalid + userinfo.error());
  auto methods = doc->string_list_or_empty("code_challenge_methods_supported");
  if (!methods) return make_error(invalid + methods.error());

  // Only the document's issuer is normalised. `configured_issuer` must already lack a trailing
  // slash, or the comparison can never match.
  std::string normalized = without_trailing_slashes(*issuer);
  if (normalized != configured_issuer) return make_error("O provedor de login não corresponde ao esperado.");
  // A document that omits the list yields an empty one and is refused here, as the sign-in sends
  // an S256 challenge.
  if (std::find(methods->begin(), methods->end(), "S256") == methods->end()) {
    return make_error("O provedor de login não aceita PKCE S256.");
  }
  return Discovery{normalized, *authorization, *token, *userinfo, *methods};
}

Result<TokenResponse> read_token_answer(const platform::HttpResponse& response) {
  if (is_success(response.status)) {
    auto tokens = parse_token_response(response.body);
    if (!tokens) return make_error("A resposta do login Kelbor é inválida: " + tokens.error());
    return tokens;
  }
  auto error = parse_oauth_error(response.body);
  if (!error) return make_error("O login Kelbor falhou. Tente novamente.");
  // Prefers the provider's description and falls back to its bare error code when there is none.
  return make_error("O login Kelbor falhou: " + error->description.value_or(error->error));
}

// Sorts failures by whether the refresh token is still worth keeping. A 400 with "invalid_grant"
// gives retryable = false; a 503 with an HTML body gives no OAuth error and therefore stays
// retryable.
std::variant<TokenResponse, RefreshFailure> read_refresh_answer(const platform::HttpResponse& response) {
  if (!is_success(response.status)) {
    auto error = parse_oauth_error(response.body);
    bool refused = error && error->error == "invalid_grant";
    return RefreshFailure{"Sua sessão expirou. Entre novamente.", !refused};
  }
  auto tokens = parse_token_response(response.body);
  if (!tokens) return RefreshFailure{tokens.error(), true};
  return std::move(*tokens);
}

std::optional<AuthUser> read_userinfo(const platform::HttpResponse& response) {
  if (!is_success(response.status)) return std::nullopt;
  return parse_user(response.body);
}

// Takes the text between the first two dots and reads it as a user. No token, no dot, undecodable
// base64url or unreadable JSON all give nothing, so the caller sees a missing user and not an
// error.
std::optional<AuthUser> read_id_token_user(const std::optional<std::string>& id_token) {
  if (!id_token) return std::nullopt;
  std::size_t first = id_token->find('.');
  if (first == std::string::npos) return std::nullopt;
  std::size_t second = id_token->find('.', first + 1);
  // For "aaa.bbb.ccc" the dots are at 3 and 7, so this takes 7 - 3 - 1 = 3 characters from 4,
  // "bbb". Without a second dot it takes the rest. The view points into `id_token`, which outlives
  // it.
  std::string_view payload = std::string_view(*id_token).substr(
      first + 1, second == std::string::npos ? std::string_view::npos : second - first - 1);
  auto bytes = platform::base64url_decode(payload);
  if (!bytes) return std::nullopt;
  return parse_user(*bytes);
}

Result<AuthUser> choose_user(const std::optional<AuthUser>& from_userinfo,
                             const std::optional<AuthUser>& from_id_token) {
  if (from_userinfo) {
    // Two answers about different subjects end in an error; neither source is preferred in that
    // case.
    if (from_id_token && from_id_token->sub != from_userinfo->sub) return make_error(kNoAccountData);
    return *from_userinfo;
  }
  if (from_id_token) return *from_id_token;
  return make_error(kNoAccountData);
}

Result<platform::HttpClient> http_client() {
  auto client = platform::HttpClient::create(auth_http_options());
  if (!client) return make_error("Não foi possível preparar o login: " + client.error());
  return client;
}

// `issuer` serves both as the base of the address and as the value the document must state, so it
// is needed without a trailing slash.
Result<Discovery> discover(platform::HttpClient& client, const std::string& issuer) {
  auto response = client.get(issuer + std::string(kDiscoveryPath));
  if (!response) return make_error("Não foi possível falar com a Kelbor: " + response.error());
  return read_discovery(*response, issuer);
}

Result<TokenResponse> token_request(platform::HttpClient& client, const std::string& token_endpoint,
                                    const FormPairs& pairs) {
  auto response = client.post_form(token_endpoint, form_encode(pairs));
  if (!response) return make_error("Não foi possível concluir o login: " + response.error());
  return read_token_answer(*response);
}

// A failed user-information request is not an error by itself: a transport failure, a non-2xx
// status or an unreadable body leaves `from_userinfo` empty, and the ID token decides. The call
// fails when neither source names a user or their subjects differ.
Result<AuthUser> user_from_token(platform::HttpClient& client, const Discovery& discovery,
                                 const TokenResponse& tokens) {
  std::optional<AuthUser> from_userinfo;
  if (discovery.userinfo_endpoint) {
    auto response = client.get(*discovery.userinfo_endpoint, {"Authorization: Bearer " + tokens.access_token});
    if (response) from_userinfo = read_userinfo(*response);
  }
  return choose_user(from_userinfo, read_id_token_user(tokens.id_token));
}

// `redirect_uri` and `verifier` must be the ones behind the authorization request: the provider
// compares the first and hashes the second against the challenge it was sent. Tokens alone do not
// make a session; without a user the exchange fails.
Result<StoredSession> exchange_code(const OidcEnvironment& env, platform::HttpClient& client,
                                    const Discovery& discovery, const std::string& code,
                                    const std::string& redirect_uri, const std::string& verifier) {
  std::string resource = auth_resource(env.settings);
  auto tokens = token_request(client, discovery.token_endpoint,
                              {{"grant_type", "authorization_code"},
                               {"code", code},
                               {"redirect_uri", redirect_uri},
                               {"client_id", std::string(kClientId)},
                               {"code_verifier", verifier},
                               {"resource", resource}});
  if (!tokens) return make_error(tokens.error());
  auto user = user_from_token(client, discovery, *tokens);
  if (!user) return make_error(user.error());
  return make_session(env, discovery.issuer, *tokens, tokens->refresh_token, std::move(*user));
}

// Reads the discovery document again on every call, so the token endpoint is the currently
// published one. Failures before the token answer are retryable because the provider has not
// refused the token.
RefreshResult refresh_session(const OidcEnvironment& env, const std::string& issuer, const std::string& refresh_token) {
  auto client = http_client();
  if (!client) return RefreshFailure{client.error(), true};
  auto discovery = discover(*client, issuer);
  if (!discovery) return RefreshFailure{discovery.error(), true};

  std::string resource = auth_resource(env.settings);
  // Posts directly and not through token_request, whose plain error text would lose the
  // distinction between a refused token and a passing failure.
  auto response = client->post_form(discovery->token_endpoint, form_encode({{"grant_type", "refresh_token"},
                                                                            {"refresh_token", refresh_token},
                                                                            {"client_id", std::string(kClientId)},
                                                                            {"resource", resource}}));
  if (!response) return RefreshFailure{"Não foi possível renovar a sessão: " + response.error(), true};
  auto answer = read_refresh_answer(*response);
  if (auto* failure = std::get_if<RefreshFailure>(&answer)) return *failure;
  // Refers into `answer`, which must stay alive until the session is built.
  const auto& tokens = std::get<TokenResponse>(answer);

  auto user = user_from_token(*client, *discovery, tokens);
  if (!user) return RefreshFailure{user.error(), true};
  // A provider may leave refresh_token out of its answer; the one just used then stays in the
  // session.
  return make_session(env, discovery->issuer, tokens, tokens.refresh_token.value_or(refresh_token), std::move(*user));
}

}  // namespace vindra::auth
