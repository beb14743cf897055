#pragma once
// The one secret-store entry of the sign-in: the refresh token, kept under the
// application identifier and the account "kelbor-refresh-token", and bound to
// the issuer that gave it so it is never presented to another provider.
// Failures are never reported: a failed read means no token, failed writes
// and removals are ignored.

#include <optional>
#include <string>

namespace vindra::platform {
class TaskRuntime;
}

namespace vindra::auth {

inline constexpr const char* kRefreshTokenAccount = "kelbor-refresh-token";

class SecretStore {
 public:
  virtual ~SecretStore() = default;
  // The token stored for `issuer`, if any.
  virtual std::optional<std::string> load(const std::string& issuer) = 0;
  // Replaces the entry (whatever issuer it was bound to) with `token` for `issuer`.
  virtual void persist(const std::string& issuer, const std::string& token) = 0;
  virtual void remove() = 0;
};

// The desktop's Secret Service over the session bus. Blocking calls.
class ServiceSecretStore final : public SecretStore {
 public:
  explicit ServiceSecretStore(std::string service) : service_(std::move(service)) {}
  std::optional<std::string> load(const std::string& issuer) override;
  void persist(const std::string& issuer, const std::string& token) override;
  void remove() override;

 private:
  std::string service_;
};

// Runs each call of `inner` on the runtime's blocking pool and waits for it,
// so session-bus round trips never occupy a task worker.
class PooledSecretStore final : public SecretStore {
 public:
  PooledSecretStore(SecretStore& inner, platform::TaskRuntime& runtime) : inner_(inner), runtime_(runtime) {}
  std::optional<std::string> load(const std::string& issuer) override;
  void persist(const std::string& issuer, const std::string& token) override;
  void remove() override;

 private:
  SecretStore& inner_;
  platform::TaskRuntime& runtime_;
};

}  // namespace vindra::auth
