/*
 * Keeps the session in memory in step with the refresh token in the secret store. session and
 * access_token first restore a stored session through ensure_session, while refresh loads the
 * stored token itself. lock_ stays held through the token request and the store calls, so
 * concurrent commands queue behind one refresh instead of each sending the same token. services_
 * has its own mutex, held just long enough to copy or replace the pointer.
 */
#include "auth/auth_state.h"

namespace vindra::auth {

AuthState::AuthState(AuthServices services) { configure(std::move(services)); }

void AuthState::configure(AuthServices services) {
  std::lock_guard lock(services_mutex_);
  // Replaces the whole object instead of changing it, so a command already holding the old pointer
  // keeps a consistent set.
  services_ = std::make_shared<const AuthServices>(std::move(services));
}

std::shared_ptr<const AuthServices> AuthState::services() const {
  std::lock_guard lock(services_mutex_);
  return services_;
}

Result<std::shared_ptr<const AuthServices>> AuthState::require_services() const {
  auto current = services();
  if (!current) return make_error("O login pelo computador ainda não está disponível.");
  return current;
}

// Success does not mean signed in: it is also the answer when nothing is stored or the token was
// refused, so callers test session_ afterwards.
Status AuthState::ensure_session(const AuthServices& services) {
  auto guard = lock_.lock();
  // A caller that waited here behind another restore finds its result and sends no second request.
  if (session_) return {};
  std::string issuer = auth_issuer(services.settings);
  auto token = services.store->load(issuer);
  if (!token) return {};
  auto result = refresh_session({services.settings, *services.clock}, issuer, *token);
  if (auto* fresh = std::get_if<StoredSession>(&result)) {
    // Has to come before the move below, which empties *fresh.
    if (fresh->refresh_token) services.store->persist(fresh->issuer, *fresh->refresh_token);
    session_ = std::move(*fresh);
    return {};
  }
  const auto& failure = std::get<RefreshFailure>(result);
  // A retryable failure leaves the stored token for the next attempt; any other removes it, so it
  // is not tried again.
  if (failure.retryable) return make_error(failure.message);
  services.store->remove();
  return {};
}

Result<Json> AuthState::refresh_locked(const AuthServices& services, const std::string& issuer,
                                       const std::string& token) {
  auto result = refresh_session({services.settings, *services.clock}, issuer, token);
  if (auto* fresh = std::get_if<StoredSession>(&result)) {
    if (fresh->refresh_token) services.store->persist(fresh->issuer, *fresh->refresh_token);
    session_ = std::move(*fresh);
    return Json(session_->access_token);
  }
  const auto& failure = std::get<RefreshFailure>(result);
  if (failure.retryable) return make_error(failure.message);
  // The refresh failed for good, so memory and store are cleared together and the caller gets
  // null, the answer for signed out.
  session_.reset();
  services.store->remove();
  return Json(nullptr);
}

Result<Json> AuthState::session() {
  auto services = require_services();
  if (!services) return make_error(services.error());
  if (auto restored = ensure_session(**services); !restored) return make_error(restored.error());
  // The lock was free between the restore and this point, so a logout may have come in; session_
  // is tested again.
  auto guard = lock_.lock();
  if (!session_) return Json(nullptr);
  return auth_session_json(session_->user);
}

void AuthState::restore() {
  if (auto services = this->services()) (void)ensure_session(*services);
}

Result<Json> AuthState::access_token() {
  auto services = require_services();
  if (!services) return make_error(services.error());
  if (auto restored = ensure_session(**services); !restored) return make_error(restored.error());
  auto guard = lock_.lock();
  if (!session_) return Json(nullptr);
  if (!is_stale(*session_, (*services)->clock->unix_seconds())) return Json(session_->access_token);
  // A stale session that cannot be renewed gives no token, yet stays in memory, so session() still
  // answers its user.
  if (!session_->refresh_token) return Json(nullptr);
  // Copies, because refresh_locked takes references and replaces or resets session_.
  std::string issuer = session_->issuer;
  std::string token = *session_->refresh_token;
  return refresh_locked(**services, issuer, token);
}

Result<Json> AuthState::refresh() {
  auto services = require_services();
  if (!services) return make_error(services.error());
  // ensure_session is not used here: it would refresh the stored token itself, and a second
  // refresh would follow at once.
  auto guard = lock_.lock();
  std::string issuer;
  std::string token;
  if (session_) {
    if (!session_->refresh_token) return Json(nullptr);
    issuer = session_->issuer;
    token = *session_->refresh_token;
  } else {
    issuer = auth_issuer((*services)->settings);
    auto stored = (*services)->store->load(issuer);
    if (!stored) return Json(nullptr);
    token = *std::move(stored);
  }
  return refresh_locked(**services, issuer, token);
}

Result<Json> AuthState::logout() {
  auto services = require_services();
  if (!services) return Json(nullptr);
  auto guard = lock_.lock();
  session_.reset();
  // Under the lock, so a sign-in finishing meanwhile cannot lose its token to this removal.
  (*services)->store->remove();
  return Json(nullptr);
}

void AuthState::complete_sign_in(const AuthServices& services, const StoredSession& session) {
  auto guard = lock_.lock();
  if (session.refresh_token) services.store->persist(session.issuer, *session.refresh_token);
  session_ = session;
}

}  // namespace vindra::auth
