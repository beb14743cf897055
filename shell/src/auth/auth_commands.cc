/*
 * Connects the sign-in state to the application and forwards the commands to it.
 * configure_auth_state builds the settings, the clock and the pooled secret store, hands them to
 * AuthState and, for the application's own state, starts the restore as a runtime task. The
 * command bodies then delegate, with the login adding a callback that opens the browser through
 * the application's UrlOpener.
 */
#include "auth/auth_commands.h"

#include "auth/auth_state.h"
#include "auth/secret_store.h"
#include "auth/sign_in.h"
#include "platform/url_opener.h"

namespace vindra::auth {
namespace {

// The service-bus store with its calls moved to the blocking pool; owns both.
class ApplicationSecretStore final : public SecretStore {
 public:
  // pooled_ is built from service_, and members are built in declaration order, so service_ has to
  // stay declared first.
  ApplicationSecretStore(std::string service, platform::TaskRuntime& runtime)
      : service_(std::move(service)), pooled_(service_, runtime) {}
  std::optional<std::string> load(const std::string& issuer) override { return pooled_.load(issuer); }
  void persist(const std::string& issuer, const std::string& token) override { pooled_.persist(issuer, token); }
  void remove() override { pooled_.remove(); }

 private:
  ServiceSecretStore service_;
  PooledSecretStore pooled_;
};

}  // namespace

std::shared_ptr<AuthState> make_auth_state() { return std::make_shared<AuthState>(); }

void configure_auth_state(AuthState& state, platform::Application& app) {
  AuthSettings settings = settings_from_manifest(app.manifest());
  // Reads settings.app_identifier, so it must come before the settings are moved into
  // AuthServices.
  auto store = std::make_shared<ApplicationSecretStore>(settings.app_identifier, app.runtime());
  state.configure(AuthServices{std::move(settings), std::make_shared<SystemClock>(), std::move(store)});
  // The stored session is restored while the main page loads; the page's first ask then waits for it.
  if (auto managed = app.state<AuthState>(); managed.get() == &state) {
    // The task copies the shared pointer, which keeps the state alive until the restore returns.
    app.runtime().spawn([managed] { managed->restore(); });
  }
}

void shut_down_auth_state(AuthState& state) { state.logins().shut_down(); }

Result<Json> desktop_auth_session(AuthState& state) { return state.session(); }

Result<Json> desktop_auth_login(platform::Application& app, AuthState& state) {
  // The callback holds app by reference and so must not outlive it.
  return sign_in(state, [&app](const std::string& url) -> Status {
    auto* opener = app.facility<platform::UrlOpener>();
    if (!opener) return make_error("no URL opener is registered");
    return opener->open(url);
  });
}

Result<Json> desktop_auth_logout(AuthState& state) { return state.logout(); }

Result<Json> desktop_auth_access_token(AuthState& state) { return state.access_token(); }

Result<Json> desktop_auth_refresh(AuthState& state) { return state.refresh(); }

}  // namespace vindra::auth
