#pragma once
// The managed state of the sign-in: the session in memory under one
// first-come-first-served lock, restored from the secret store at first use,
// and the bodies of the session commands.

#include <memory>
#include <mutex>
#include <optional>

#include "auth/auth_session.h"
#include "auth/auth_settings.h"
#include "auth/clock.h"
#include "auth/login_coordinator.h"
#include "auth/oidc_client.h"
#include "auth/secret_store.h"
#include "platform/json.h"
#include "platform/result.h"
#include "platform/task_runtime.h"

namespace vindra::auth {

struct AuthServices {
  AuthSettings settings;
  std::shared_ptr<const Clock> clock;
  std::shared_ptr<SecretStore> store;
};

class AuthState {
 public:
  AuthState() = default;
  explicit AuthState(AuthServices services);
  AuthState(const AuthState&) = delete;
  AuthState& operator=(const AuthState&) = delete;

  // Set once the manifest is known, before any command runs.
  void configure(AuthServices services);
  // Nothing until configured.
  std::shared_ptr<const AuthServices> services() const;

  // The commands' bodies. Each blocks its calling thread.
  Result<Json> session();
  Result<Json> access_token();
  Result<Json> refresh();
  Result<Json> logout();
  // Restores the stored session ahead of the first command that needs it, so the restore runs beside the
  // page's load instead of after it. A failure is left for that command to meet again.
  void restore();

  // A finished sign-in: stores its refresh token (when it has one) and
  // replaces the session in memory, both under the lock so a logout or
  // another sign-in cannot interleave.
  void complete_sign_in(const AuthServices& services, const StoredSession& session);

  LoginCoordinator& logins() { return logins_; }

 private:
  Result<std::shared_ptr<const AuthServices>> require_services() const;
  // Restores a session from the secret store when memory holds none.
  Status ensure_session(const AuthServices& services);
  // With the lock held: refreshes, then keeps, fails or ends the session.
  Result<Json> refresh_locked(const AuthServices& services, const std::string& issuer, const std::string& token);

  mutable std::mutex services_mutex_;
  std::shared_ptr<const AuthServices> services_;

  platform::AsyncMutex lock_;
  std::optional<StoredSession> session_;  // guarded by lock_

  LoginCoordinator logins_;
};

}  // namespace vindra::auth
