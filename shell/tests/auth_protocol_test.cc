// The protocol half of the desktop sign-in: configuration overrides, encodings,
// PKCE values and the reading of the provider's documents.

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <optional>
#include <string>

#include "auth/auth_settings.h"
#include "auth/oidc_client.h"
#include "auth/pkce.h"
#include "auth/strict_json.h"
#include "auth/url_tools.h"
#include "platform/encoding.h"
#include "platform/http_client.h"

namespace vindra::auth {
namespace {

using platform::base64url_decode;
using platform::base64url_encode;

// Tests the steps of the sign-in that turn text into values, without any network: environment
// overrides, base64url, PKCE, addresses and forms, and the provider's JSON answers. The readers
// take a status and a body, so the tables supply both by hand. A reader gives back a parsed value,
// nothing, or a failure with a message, and the messages are compared whole, so a change of
// wording has to be made here too. The issuer below is the one that discovery documents are
// checked against.
constexpr const char* kIssuer = "https://id.example.test";

// An absent value stands for a variable that is not set, as opposed to one set to empty text.
struct OverrideCase {
  const char* name;
  std::optional<std::string> value;
  std::string expected;
};

TEST(AuthOverrideTest, EnvironmentValuesAreTrimmedAndFallBackToDefaults) {
  const std::string fallback = "https://default.example.test";
  // Trimming comes before the choice of the default: a lone slash or blanks shrink to nothing and
  // so give the fallback. The bytes C2 A0 are a no-break space in UTF-8, so trimming is not
  // limited to ASCII blanks. A value that is not valid UTF-8 is dropped whole, not repaired.
  const OverrideCase cases[] = {
      {"unset", std::nullopt, fallback},
      {"plain", "https://other.example.test", "https://other.example.test"},
      {"blanks and a slash", "  https://other.example.test/ \t", "https://other.example.test"},
      {"many slashes", "https://other.example.test/oidc///", "https://other.example.test/oidc"},
      {"no-break spaces", "\xC2\xA0https://other.example.test\xC2\xA0", "https://other.example.test"},
      {"slash alone", "/", fallback},
      {"blanks alone", "   ", fallback},
      {"empty", "", fallback},
      {"not UTF-8", "https://bad\xFF.example.test", fallback},
  };
  for (const auto& c : cases) {
    // A null pointer is what getenv returns for an unset variable.
    EXPECT_EQ(read_override(c.value ? c.value->c_str() : nullptr, fallback), c.expected) << c.name;
  }
}

// One variable is set while the other is unset, then the reverse, so reading the wrong name would
// show up as a wrong value in either half.
TEST(AuthOverrideTest, IssuerAndResourceReadTheirOwnVariables) {
  AuthSettings settings{"app.test", "https://issuer.default", "https://resource.default"};
  // The shell that runs the tests may have set it already.
  unsetenv(kIssuerVariable);
  setenv(kResourceVariable, " https://api.example.test/ ", 1);
  EXPECT_EQ(auth_issuer(settings), "https://issuer.default");
  EXPECT_EQ(auth_resource(settings), "https://api.example.test");
  setenv(kIssuerVariable, "http://127.0.0.1:9/oidc/", 1);
  unsetenv(kResourceVariable);
  EXPECT_EQ(auth_issuer(settings), "http://127.0.0.1:9/oidc");
  EXPECT_EQ(auth_resource(settings), "https://resource.default");
  // The environment belongs to the whole process, so a value left here would reach later tests.
  unsetenv(kIssuerVariable);
}

// Each byte string has a single accepted spelling. "Zg" carries 12 bits for one byte, and the 4
// left over must be zero: g is 32, binary 100000, and passes, while h is 33, binary 100001, and
// fails. In "Zm9" 2 bits are left over, and 9 is 61, binary 111101, so they are not zero. A single
// character holds 6 bits, less than a byte.
TEST(AuthEncodingTest, Base64UrlDecodingIsStrict) {
  const struct {
    const char* text;
    std::optional<std::string> bytes;
  } cases[] = {
      {"", std::string()},          {"Zg", std::string("f")},         {"Zm8", std::string("fo")},
      {"Zm9v", std::string("foo")}, {"-_8", std::string("\xFB\xFF")}, {"Zg==", std::nullopt},  // padding refused
      {"Zh", std::nullopt},                                                                    // unused bits not zero
      {"Zm9", std::nullopt},                                                                   // unused bits not zero
      {"Z", std::nullopt},                                                                     // impossible length
      {"Zm+v", std::nullopt},  // standard alphabet refused
      {"Zm/v", std::nullopt},       {"Zm 9v", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(base64url_decode(c.text), c.bytes) << c.text;
    if (c.bytes) {
      // Encoding the bytes again must give the same text, which also shows that the encoder adds
      // no padding.
      EXPECT_EQ(base64url_encode(*c.bytes), c.text);
    }
  }
}

TEST(AuthPkceTest, ChallengeMatchesTheStandardExample) {
  // The hash is taken over the verifier's characters as they stand, not over the bytes they decode
  // to. Its 32 bytes become 43 characters without padding.
  EXPECT_EQ(code_challenge("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"),
            "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
}

TEST(AuthPkceTest, RandomTokensHaveTheirLengthAndAlphabet) {
  // Unpadded base64url packs 6 bits into a character, so 43 characters hold 32 bytes and 32
  // characters hold 24.
  for (auto [bytes, length] : {std::pair{kVerifierBytes, 43u}, std::pair{kStateBytes, 32u}}) {
    auto first = random_token(bytes);
    auto second = random_token(bytes);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->size(), length);
    EXPECT_EQ(first->find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"),
              std::string::npos);
    // Two equal draws are practically impossible, so this catches a generator that repeats itself.
    EXPECT_NE(*first, *second);
  }
}

TEST(AuthUrlTest, FormPairsAndQueries) {
  EXPECT_EQ(form_encode({{"scope", "openid profile kelbor:api"}, {"redirect_uri", "http://127.0.0.1:53682/callback"}}),
            "scope=openid+profile+kelbor%3Aapi&redirect_uri=http%3A%2F%2F127.0.0.1%3A53682%2Fcallback");
  // The four shapes are no query, a bare question mark, a query to extend, and a fragment. An
  // existing query is kept as written, with login%3F not encoded a second time, and the new pairs
  // go before the fragment.
  const struct {
    const char* endpoint;
    const char* expected;
  } endpoints[] = {
      {"https://id.example.test/authorize", "https://id.example.test/authorize?a=1+2&b=%26"},
      {"https://id.example.test/authorize?", "https://id.example.test/authorize?a=1+2&b=%26"},
      {"https://id.example.test/authorize?prompt=login%3F",
       "https://id.example.test/authorize?prompt=login%3F&a=1+2&b=%26"},
      {"https://id.example.test/authorize?x=1#top", "https://id.example.test/authorize?x=1&a=1+2&b=%26#top"},
  };
  for (const auto& e : endpoints) {
    // The ampersand in the value must become %26, or it would start another pair.
    auto appended = append_query(e.endpoint, {{"a", "1 2"}, {"b", "&"}});
    ASSERT_TRUE(appended) << e.endpoint;
    EXPECT_EQ(*appended, e.expected);
  }
  // The address is checked even when there is nothing to append.
  EXPECT_FALSE(append_query("not a url", {}));

  // An escaped plus stays a plus while a bare one becomes a space. The empty part between the two
  // ampersands is skipped, %zz is not hexadecimal and stays as text, and a name without an equals
  // sign gets an empty value. The lone byte FF is not UTF-8 and turns into the replacement
  // character, EF BF BD.
  FormPairs decoded = form_decode("code=a%2Bb+c&&state=%zz&flag&e=%C3%A9%FF");
  FormPairs expected = {{"code", "a+b c"}, {"state", "%zz"}, {"flag", ""}, {"e", "\xC3\xA9\xEF\xBF\xBD"}};
  EXPECT_EQ(decoded, expected);
}

TEST(AuthUrlTest, OnlyLoopbackMayUsePlainHttp) {
  const struct {
    const char* url;
    bool allowed;
  } cases[] = {
      {"https://id.example.test/token", true}, {"http://127.0.0.1:5000/oidc/token", true},
      {"http://[::1]:5000/token", true},       {"http://LocalHost:5000/token", true},
      {"http://id.example.test/token", false}, {"http://127.0.0.2/token", false},
      {"ftp://id.example.test/token", false},  {"token", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(bool(platform::check_http_address(c.url)), c.allowed) << c.url;
    // The updater follows the same rule for its feed and packages.
    EXPECT_EQ(platform::http_address_allowed(c.url), c.allowed) << c.url;
  }
}

// Fields the reader knows may appear once and must have the right type, while unknown ones may
// repeat. A null refresh token is accepted, and so is a negative lifetime, as the range is not
// judged here. 9223372036854775808 is one more than a signed 64-bit integer can hold.
TEST(AuthStrictJsonTest, DocumentsAreReadStrictly) {
  const struct {
    const char* body;
    bool readable;
  } cases[] = {
      {R"({"access_token":"a"})", true},
      {R"({"access_token":"a","other":1,"other":2})", true},
      {R"({"access_token":"a","refresh_token":null,"expires_in":-5})", true},
      {R"({"access_token":"a","access_token":"b"})", false},
      {R"({"access_token":"a"} x)", false},
      {R"({"access_token":"a"}{})", false},
      {R"(["access_token"])", false},
      {R"({"refresh_token":"r"})", false},
      {R"({"access_token":7})", false},
      {R"({"access_token":"a","expires_in":3.5})", false},
      {R"({"access_token":"a","expires_in":"60"})", false},
      {R"({"access_token":"a","expires_in":9223372036854775808})", false},
  };
  for (const auto& c : cases) {
    // The status is fixed at 200, so a refusal can come only from the body.
    EXPECT_EQ(bool(read_token_answer({200, c.body})), c.readable) << c.body;
  }
}

// An absent error means that the document must be accepted.
struct DiscoveryCase {
  const char* name;
  long status;
  std::string body;
  std::optional<std::string> error;
};

// Joins text instead of building a JSON object, because an object could not hold the same field
// twice. Empty methods leave the field out, which is a different case from null, and extra has to
// bring its own leading comma.
std::string discovery_body(const std::string& issuer, const std::string& methods = R"(["S256"])",
                           const std::string& extra = "") {
  std::string body = R"({"issuer":")" + issuer + R"(","authorization_endpoint":"https://id.example.test/authorize",)" +
                     R"("token_endpoint":"https://id.example.test/token")";
  if (!methods.empty()) body += R"(,"code_challenge_methods_supported":)" + methods;
  return body + extra + "}";
}

TEST(AuthDiscoveryTest, ChecksIssuerAndProofKeyMethod) {
  const std::string config = "A configuração do login Kelbor é inválida: ";
  // The issuer may differ by trailing slashes but not by letter case. A missing method list counts
  // as no S256 support, whereas null is a type error. The 404 row carries a valid document and
  // still fails, so the status is decisive there.
  const DiscoveryCase cases[] = {
      {"accepted", 200, discovery_body(kIssuer), std::nullopt},
      {"issuer with slashes", 200, discovery_body(std::string(kIssuer) + "//"), std::nullopt},
      {"plain and S256", 200, discovery_body(kIssuer, R"(["plain","S256"])"), std::nullopt},
      {"other host", 200, discovery_body("https://evil.example.test"),
       "O provedor de login não corresponde ao esperado."},
      {"letter case", 200, discovery_body("https://ID.example.test"),
       "O provedor de login não corresponde ao esperado."},
      {"no methods", 200, discovery_body(kIssuer, ""), "O provedor de login não aceita PKCE S256."},
      {"plain only", 200, discovery_body(kIssuer, R"(["plain"])"), "O provedor de login não aceita PKCE S256."},
      {"lower case", 200, discovery_body(kIssuer, R"(["s256"])"), "O provedor de login não aceita PKCE S256."},
      {"null methods", 200, discovery_body(kIssuer, "null"),
       config + "invalid type for `code_challenge_methods_supported`: expected a list of strings"},
      {"missing token endpoint", 200, R"({"issuer":"https://id.example.test","authorization_endpoint":"x"})",
       config + "missing field `token_endpoint`"},
      {"twice", 200, discovery_body(kIssuer, R"(["S256"])", R"(,"issuer":"https://id.example.test")"),
       config + "duplicate field `issuer`"},
      {"unavailable", 503, "", "O login Kelbor respondeu 503 Service Unavailable. Tente novamente."},
      {"not found", 404, discovery_body(kIssuer), "O login Kelbor respondeu 404 Not Found. Tente novamente."},
  };
  for (const auto& c : cases) {
    auto discovery = read_discovery({c.status, c.body}, kIssuer);
    if (c.error) {
      ASSERT_FALSE(discovery) << c.name;
      EXPECT_EQ(discovery.error(), *c.error) << c.name;
    } else {
      ASSERT_TRUE(discovery) << c.name << ": " << discovery.error();
      // The row whose issuer ends in two slashes must also give this value, so the slashes are
      // removed from the result and not just ignored in the comparison.
      EXPECT_EQ(discovery->issuer, kIssuer);
      // The test documents do not name this endpoint, and its absence is not an error.
      EXPECT_FALSE(discovery->userinfo_endpoint) << c.name;
    }
  }
}

// The description is preferred, then the error code, then a general text. A null description
// counts as absent, and a description without an error code is not used.
TEST(AuthTokenAnswerTest, SignInErrorsNameTheProviderReason) {
  const struct {
    long status;
    const char* body;
    const char* error;
  } cases[] = {
      {400, R"({"error":"invalid_grant"})", "O login Kelbor falhou: invalid_grant"},
      {400, R"({"error":"invalid_grant","error_description":"Código expirado."})",
       "O login Kelbor falhou: Código expirado."},
      {401, R"({"error":"invalid_client","error_description":null})", "O login Kelbor falhou: invalid_client"},
      {500, "Internal Server Error", "O login Kelbor falhou. Tente novamente."},
      {400, R"({"error_description":"no code"})", "O login Kelbor falhou. Tente novamente."},
      {200, R"({"token_type":"Bearer"})", "A resposta do login Kelbor é inválida: missing field `access_token`"},
  };
  for (const auto& c : cases) {
    auto answer = read_token_answer({c.status, c.body});
    ASSERT_FALSE(answer) << c.body;
    EXPECT_EQ(answer.error(), c.error);
  }
}

// The error code decides, not the status: 400 appears with both outcomes. The code is compared
// exactly, so upper case remains retryable, as does a 200 answer without a token.
TEST(AuthTokenAnswerTest, OnlyInvalidGrantEndsARefresh) {
  const std::string expired = "Sua sessão expirou. Entre novamente.";
  const struct {
    long status;
    const char* body;
    std::string message;
    bool retryable;
  } cases[] = {
      {400, R"({"error":"invalid_grant"})", expired, false},
      {400, R"({"error":"invalid_grant","error_description":"revoked"})", expired, false},
      {400, R"({"error":"invalid_request"})", expired, true},
      {401, "not json", expired, true},
      {503, "", expired, true},
      {400, R"({"error":"INVALID_GRANT"})", expired, true},
      {200, "{}", "missing field `access_token`", true},
  };
  for (const auto& c : cases) {
    auto answer = read_refresh_answer({c.status, c.body});
    // get_if gives null when the answer holds tokens instead of a failure.
    auto* failure = std::get_if<RefreshFailure>(&answer);
    ASSERT_NE(failure, nullptr) << c.body;
    EXPECT_EQ(failure->message, c.message) << c.body;
    EXPECT_EQ(failure->retryable, c.retryable) << c.status << " " << c.body;
  }
  auto fine = read_refresh_answer({200, R"({"access_token":"a","expires_in":60})"});
  ASSERT_TRUE(std::holds_alternative<TokenResponse>(fine));
  EXPECT_EQ(std::get<TokenResponse>(fine).expires_in, 60);
}

// Header and signature are plain words, since read_id_token_user takes the claims from the part
// after the first dot.
std::string id_token(const std::string& payload) { return "header." + base64url_encode(payload) + ".signature"; }

TEST(AuthUserTest, UserComesFromUserInfoElseFromTheIdToken) {
  const std::string no_data = "O login não retornou os dados da conta.";
  AuthUser ana{"sub-ana", "Ana", "ana@example.test", std::nullopt};
  std::string ana_claims = R"({"sub":"sub-ana","name":"Ana","email":"ana@example.test","aud":"x"})";

  // A null picture equals an absent one.
  EXPECT_EQ(read_userinfo({200, R"({"sub":"sub-ana","name":"Ana","email":"ana@example.test","picture":null})"}), ana);
  // The subject is there, but a status of 401 makes the answer unusable.
  EXPECT_EQ(read_userinfo({401, R"({"sub":"sub-ana"})"}), std::nullopt);
  EXPECT_EQ(read_userinfo({200, R"({"name":"Ana"})"}), std::nullopt);

  EXPECT_EQ(read_id_token_user(id_token(ana_claims)), ana);
  EXPECT_EQ(read_id_token_user("h." + base64url_encode(ana_claims)), ana);  // no second "."
  EXPECT_EQ(read_id_token_user(std::nullopt), std::nullopt);
  EXPECT_EQ(read_id_token_user("no-dots-at-all"), std::nullopt);
  // The 11 bytes encode to 15 characters, so one equals sign is correct standard padding; the
  // token is refused for having padding at all.
  std::string padded = base64url_encode(R"({"sub":"s"})") + "=";
  EXPECT_EQ(read_id_token_user("h." + padded + ".s"), std::nullopt);

  AuthUser other{"sub-bruno", std::nullopt, std::nullopt, std::nullopt};
  // A missing source is no conflict, but two sources with different subjects give an error instead
  // of preferring one. When the subjects agree, the userinfo user is returned as it is: "Ana"
  // stays although the token says "Other name".
  const struct {
    const char* name;
    std::optional<AuthUser> userinfo;
    std::optional<AuthUser> from_token;
    std::optional<AuthUser> expected;
  } cases[] = {
      {"userinfo wins", ana, AuthUser{"sub-ana", "Other name", std::nullopt, std::nullopt}, ana},
      {"token fallback", std::nullopt, other, other},
      {"userinfo alone", ana, std::nullopt, ana},
      {"subjects differ", ana, other, std::nullopt},
      {"nothing", std::nullopt, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    auto user = choose_user(c.userinfo, c.from_token);
    if (c.expected) {
      ASSERT_TRUE(user) << c.name;
      EXPECT_EQ(*user, *c.expected) << c.name;
    } else {
      ASSERT_FALSE(user) << c.name;
      EXPECT_EQ(user.error(), no_data) << c.name;
    }
  }
}

}  // namespace
}  // namespace vindra::auth
