/*
 * Runs one browser sign-in from start to finish. sign_in discovers the provider, binds a loopback
 * listener, opens the browser on an address carrying the state and challenge, and waits for the
 * code. It then exchanges the code for a session, stores that in AuthState and only afterwards
 * answers the browser. The redirect address and the verifier outlive the waiting phase because the
 * exchange must present the same values.
 */
#include "auth/sign_in.h"

#include "auth/loopback_listener.h"
#include "auth/oidc_client.h"
#include "auth/pkce.h"
#include "auth/url_tools.h"

namespace vindra::auth {
namespace {

// Belongs to a single attempt: `state` ties the callback to this request, and `verifier` stays
// here while only its hash, `challenge`, goes into the browser's address.
struct ProofKey {
  std::string verifier;
  std::string challenge;
  std::string state;
};

// Verifier and state are drawn separately, so the state visible in the address tells nothing about
// the verifier.
Result<ProofKey> make_proof_key() {
  auto verifier = random_token(kVerifierBytes);
  if (!verifier) return make_error("Não foi possível preparar o login: " + verifier.error());
  auto state = random_token(kStateBytes);
  if (!state) return make_error("Não foi possível preparar o login: " + state.error());
  std::string challenge = code_challenge(*verifier);
  return ProofKey{std::move(*verifier), std::move(challenge), std::move(*state)};
}

// Checks the discovered endpoint before the browser gets it, since its text comes from the
// provider's document. The parameters are appended to a query the endpoint may already have.
Result<std::string> authorization_address(const AuthSettings& settings, const Discovery& discovery,
                                          const std::string& redirect_uri, const ProofKey& key) {
  const std::string invalid = "Endereço de login inválido: ";
  if (auto parsed = parse_url(discovery.authorization_endpoint); !parsed) return make_error(invalid + parsed.error());
  if (auto secure = platform::check_http_address(discovery.authorization_endpoint); !secure) {
    return make_error(invalid + secure.error());
  }
  auto address = append_query(discovery.authorization_endpoint, {
                                                                    {"response_type", "code"},
                                                                    {"client_id", std::string(kClientId)},
                                                                    {"redirect_uri", redirect_uri},
                                                                    {"scope", std::string(kSignInScope)},
                                                                    {"state", key.state},
                                                                    {"code_challenge", key.challenge},
                                                                    {"code_challenge_method", "S256"},
                                                                    {"resource", auth_resource(settings)},
                                                                });
  if (!address) return make_error(invalid + address.error());
  return address;
}

}  // namespace

// Each step returns its error text at once, so a later step can rely on the earlier ones.
// AuthState receives a session only when the whole chain has succeeded.
Result<Json> sign_in(AuthState& state, const BrowserOpener& open_browser) {
  auto services = state.services();
  if (!services) return make_error("O login pelo computador ainda não está disponível.");
  const AuthSettings& settings = services->settings;

  std::string issuer = auth_issuer(settings);
  auto client = http_client();
  if (!client) return make_error(client.error());
  auto discovery = discover(*client, issuer);
  if (!discovery) return make_error(discovery.error());

  // Declared outside the block below because the exchange needs them after the turn and the
  // listener are gone.
  ReceivedCode received;
  std::string redirect_uri;
  std::string verifier;
  {
    // The turn is taken before the ports are bound. As it is declared first it is also released
    // last, after the listener's destructor has run.
    auto turn = state.logins().begin_waiting();
    if (!turn) return make_error(turn.error());
    auto listener = LoopbackListener::bind_loopback();
    if (!listener) return make_error(listener.error());

    // Known only once the listener is bound, so the authorization address cannot be built earlier.
    redirect_uri = listener->redirect_uri();
    auto key = make_proof_key();
    if (!key) return make_error(key.error());
    auto address = authorization_address(settings, *discovery, redirect_uri, *key);
    if (!address) return make_error(address.error());

    if (auto opened = open_browser(*address); !opened) {
      return make_error("Não foi possível abrir o navegador: " + opened.error());
    }
    // The clock starts after the browser was opened, so discovery and the opener do not use up the
    // user's time. A steady clock keeps the deadline unaffected by changes to the system time.
    auto deadline = std::chrono::steady_clock::now() + kSignInDeadline;
    auto code = listener->wait_for_code(key->state, deadline, turn->cancel());
    listener->close();
    if (!code) return make_error(code.error());
    received = std::move(*code);
    verifier = std::move(key->verifier);
  }  // the listener is closed and the next sign-in may take the ports

  // The browser waits on its connection for the outcome; the exchange's own
  // time limits bound that wait.
  auto session =
      exchange_code({settings, *services->clock}, *client, *discovery, received.code, redirect_uri, verifier);
  if (!session) {
    // The waiting browser is told about the failure too; returning without this would leave its
    // connection without an outcome from here.
    answer_browser(std::move(received.browser), make_error(session.error()));
    return make_error(session.error());
  }
  // Completes the state before the browser is answered, so the page does not report success ahead
  // of the application.
  state.complete_sign_in(*services, *session);
  answer_browser(std::move(received.browser), {});
  return auth_session_json(session->user);
}

}  // namespace vindra::auth
