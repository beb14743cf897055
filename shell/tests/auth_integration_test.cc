// The desktop sign-in end to end: the development identity provider over
// loopback, a real Secret Service on a private session bus, and the system's
// default browser handler (a registered test handler that follows the
// authorization address). run-auth-integration.sh prepares all three; without
// it these tests are skipped.

#include <gtest/gtest.h>
#include <libsoup/soup.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <future>
#include <mutex>
#include <string>
#include <vector>

#include "auth/auth_state.h"
#include "auth/loopback_listener.h"
#include "auth/secret_store.h"
#include "auth/sign_in.h"
#include "platform/gobject.h"
#include "platform/task_runtime.h"
#include "platform/url_opener.h"

namespace vindra::auth {
namespace {

constexpr const char* kAppId = "app.vindra.desktop.signin-test";
constexpr const char* kLucia = "c3f81a6d-2e47-4b95-8d0c-7a1e5f6b9d23";  // seeded without a picture

const char* devservice_origin() { return std::getenv("VINDRA_TEST_DEVSERVICE_ORIGIN"); }

// A control request to the development service; answers the body.
std::string call_devservice(const std::string& path, const std::string& json_body = "") {
  std::string url = std::string(devservice_origin()) + path;
  auto session = GRef<SoupSession>::adopt(soup_session_new());
  auto message = GRef<SoupMessage>::adopt(soup_message_new(json_body.empty() ? "GET" : "POST", url.c_str()));
  if (!json_body.empty()) {
    GBytesPtr body(g_bytes_new(json_body.data(), json_body.size()));
    soup_message_set_request_body_from_bytes(message.get(), "application/json", body.get());
  }
  GErrorHolder error;
  GBytesPtr bytes(soup_session_send_and_read(session.get(), message.get(), nullptr, error.out()));
  EXPECT_FALSE(error) << path << ": " << error.message();
  gsize size = 0;
  const char* data = bytes ? static_cast<const char*>(g_bytes_get_data(bytes.get(), &size)) : nullptr;
  std::string answer(data ? data : "", size);
  EXPECT_LT(soup_message_get_status(message.get()), 300u) << path << ": " << answer;
  return answer;
}

int refresh_requests() {
  return Json::parse(call_devservice("/__test/oidc/state"))["tokenRequests"]["refresh_token"].get<int>();
}

struct Lookup {
  int exit_code;
  std::string secret;
};

// What the desktop's own tool finds in the Secret Service.
Lookup lookup_stored_token() {
  std::string command = std::string("secret-tool lookup service ") + kAppId + " account kelbor-refresh-token";
  FILE* pipe = popen(command.c_str(), "r");
  std::string out;
  char buffer[512];
  while (pipe && fgets(buffer, sizeof buffer, pipe)) out += buffer;
  int status = pipe ? pclose(pipe) : -1;
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

class AuthIntegrationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DBUS_SESSION_BUS_ADDRESS") || !devservice_origin()) {
      GTEST_SKIP() << "needs a session bus with a Secret Service and the development service; "
                      "run shell/tests/run-auth-integration.sh";
    }
    unsetenv(kIssuerVariable);
    unsetenv(kResourceVariable);
    call_devservice("/__test/reset", "{}");
    call_devservice("/__test/oidc/auto-approve", std::string(R"({"sub":")") + kLucia + R"("})");
    services_.store->remove();
  }

  void TearDown() override {
    if (!IsSkipped()) services_.store->remove();
  }

  // The program's own path: the URL opener hands the address to the desktop's
  // default browser, here a handler that follows it with an HTTP client.
  Result<Json> sign_in_through_browser(AuthState& state) {
    return sign_in(state, [this](const std::string& url) {
      {
        std::lock_guard lock(opened_mutex_);
        opened_.push_back(url);
      }
      return opener_.open(url);
    });
  }

  std::string last_opened() {
    std::lock_guard lock(opened_mutex_);
    return opened_.empty() ? "" : opened_.back();
  }

  platform::TaskRuntime runtime_;
  ServiceSecretStore service_store_{kAppId};
  AuthServices services_{{kAppId, devservice_origin() ? std::string(devservice_origin()) + "/oidc" : "",
                          devservice_origin() ? devservice_origin() : ""},
                         std::make_shared<SystemClock>(),
                         std::make_shared<PooledSecretStore>(service_store_, runtime_)};
  platform::UrlOpener opener_;
  std::mutex opened_mutex_;
  std::vector<std::string> opened_;
};

TEST_F(AuthIntegrationTest, SignInStoresTheTokenRestoresAndSignsOut) {
  AuthState state(services_);
  auto session = sign_in_through_browser(state);
  ASSERT_TRUE(session) << session.error();
  Json expected_user = {
      {"user",
       {{"sub", kLucia}, {"name", "Lucía Fernández"}, {"email", "lucia.fernandez@vindra.test"}, {"picture", nullptr}}}};
  EXPECT_EQ(session->dump(), expected_user.dump());

  // The browser was sent to the provider with the eight pairs, in order.
  std::string address = last_opened();
  const char* keys[] = {"response_type=code&",
                        "client_id=kelbor-vindra-web&",
                        "redirect_uri=http%3A%2F%2F127.0.0.1%3A5368",
                        "scope=openid+profile+email+offline_access+kelbor%3Aapi&",
                        "state=",
                        "code_challenge=",
                        "code_challenge_method=S256&",
                        "resource="};
  std::size_t at = 0;
  for (const char* key : keys) {
    std::size_t found = address.find(key, at);
    ASSERT_NE(found, std::string::npos) << key << " in " << address;
    at = found;
  }

  Lookup stored = lookup_stored_token();
  EXPECT_EQ(stored.exit_code, 0);
  EXPECT_FALSE(stored.secret.empty());
  auto token = state.access_token();
  ASSERT_TRUE(token && token->is_string());

  // As after a restart: a new state restores the session with one refresh.
  int refreshes = refresh_requests();
  AuthState restarted(services_);
  auto restored = restarted.session();
  ASSERT_TRUE(restored) << restored.error();
  EXPECT_EQ(restored->dump(), expected_user.dump());
  EXPECT_EQ(refresh_requests(), refreshes + 1);
  EXPECT_NE(lookup_stored_token().secret, stored.secret);  // the provider rotates refresh tokens

  EXPECT_EQ(*restarted.logout(), Json(nullptr));
  EXPECT_EQ(lookup_stored_token().exit_code, 1);
  EXPECT_EQ(*AuthState(services_).session(), Json(nullptr));
}

TEST_F(AuthIntegrationTest, ProviderFailuresGiveTheirTexts) {
  call_devservice("/__test/oidc/fail-next", R"({"endpoint":"discovery","status":503,"count":1})");
  AuthState state(services_);
  auto failed = sign_in_through_browser(state);
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error(), "O login Kelbor respondeu 503 Service Unavailable. Tente novamente.");
  EXPECT_TRUE(last_opened().empty());

  ASSERT_TRUE(sign_in_through_browser(state));
  // A refused refresh that may be retried keeps everything.
  call_devservice("/__test/oidc/fail-next", R"({"endpoint":"token","status":503,"count":1})");
  auto retry = state.refresh();
  ASSERT_FALSE(retry);
  EXPECT_EQ(retry.error(), "Sua sessão expirou. Entre novamente.");
  EXPECT_EQ(lookup_stored_token().exit_code, 0);

  // invalid_grant ends the session silently and removes the entry.
  call_devservice("/__test/oidc/invalid-grant-next", R"({"count":1})");
  auto ended = state.refresh();
  ASSERT_TRUE(ended) << ended.error();
  EXPECT_EQ(*ended, Json(nullptr));
  EXPECT_EQ(lookup_stored_token().exit_code, 1);
  EXPECT_EQ(*state.session(), Json(nullptr));
}

TEST_F(AuthIntegrationTest, ConcurrentCallersNearExpiryShareOneRefresh) {
  // A lifetime of 60 s is recorded as already at its end: the session is stale at once.
  call_devservice("/__test/oidc/token-lifetime", R"({"seconds":60})");
  AuthState state(services_);
  ASSERT_TRUE(sign_in_through_browser(state));
  call_devservice("/__test/oidc/token-lifetime", R"({"seconds":3600})");
  call_devservice("/__test/oidc/delay-next", R"({"endpoint":"token","ms":300,"count":1})");
  int refreshes = refresh_requests();

  auto first = std::async(std::launch::async, [&] { return state.access_token(); });
  auto second = std::async(std::launch::async, [&] { return state.access_token(); });
  auto a = first.get();
  auto b = second.get();
  ASSERT_TRUE(a && b);
  EXPECT_TRUE(a->is_string());
  EXPECT_EQ(*a, *b);
  EXPECT_EQ(refresh_requests(), refreshes + 1);
}

TEST_F(AuthIntegrationTest, ANewSignInReplacesOneStillWaiting) {
  AuthState state(services_);
  std::promise<void> first_opened;
  // The first sign-in's browser never comes back.
  auto first = std::async(std::launch::async, [&] {
    return sign_in(state, [&](const std::string&) -> Status {
      first_opened.set_value();
      return {};
    });
  });
  first_opened.get_future().wait();

  auto second = sign_in_through_browser(state);
  ASSERT_TRUE(second) << second.error();
  EXPECT_NE(last_opened().find("redirect_uri=http%3A%2F%2F127.0.0.1%3A53682%2Fcallback"), std::string::npos);
  auto replaced = first.get();
  ASSERT_FALSE(replaced);
  EXPECT_EQ(replaced.error(), "O login foi cancelado porque outro login começou.");
  EXPECT_EQ((*state.session())["user"]["sub"], kLucia);
}

TEST_F(AuthIntegrationTest, TakenFirstPortMovesTheRedirect) {
  // Whoever holds the first port, this test or another program, the sign-in
  // must move to the second.
  auto squatter = LoopbackListener::bind_loopback({kLoopbackPorts[0]});
  AuthState state(services_);
  auto session = sign_in_through_browser(state);
  ASSERT_TRUE(session) << session.error();
  EXPECT_NE(last_opened().find("redirect_uri=http%3A%2F%2F127.0.0.1%3A53683%2Fcallback"), std::string::npos)
      << last_opened();
}

}  // namespace
}  // namespace vindra::auth
