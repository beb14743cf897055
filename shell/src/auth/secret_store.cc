/*
 * Keeps the refresh token in the desktop's secret service through libsecret. ServiceSecretStore
 * makes the blocking calls, and PooledSecretStore forwards the same three operations to another
 * store on a pool thread while its caller waits. Entries are addressed by service, account and
 * issuer, and the lookup, store and clear calls share one schema, so a change to its attributes
 * affects them together.
 */
#include "auth/secret_store.h"

#include <libsecret/secret.h>

#include <future>
#include <memory>

#include "platform/gobject.h"
#include "platform/task_runtime.h"

namespace vindra::auth {
namespace {

// Static because the address is handed out on each call. The entry with a null name ends the
// attribute list.
const SecretSchema* refresh_token_schema() {
  // Entries are matched by attributes only, so tools that search by service
  // and account find them.
  static const SecretSchema schema = {"app.vindra.RefreshToken",
                                      SECRET_SCHEMA_DONT_MATCH_NAME,
                                      {
                                          {"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                          {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                          {"issuer", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                          {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
                                      },
                                      0,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      nullptr};
  return &schema;
}

// libsecret passwords need their own release function, which also clears the memory; a plain
// g_free would not.
struct SecretPasswordDeleter {
  void operator()(gchar* p) const { secret_password_free(p); }
};

// Blocks the calling thread until `work` has finished, which is what lets the callers below
// capture their arguments by reference. An exception thrown by `work` is rethrown here by get().
template <typename F>
auto run_on_pool(platform::TaskRuntime& runtime, F work) -> decltype(work()) {
  // packaged_task is move-only; holding it by shared_ptr keeps the lambda below copyable.
  auto task = std::make_shared<std::packaged_task<decltype(work())()>>(std::move(work));
  auto done = task->get_future();
  runtime.spawn_blocking([task] { (*task)(); });
  return done.get();
}

}  // namespace

std::optional<std::string> ServiceSecretStore::load(const std::string& issuer) {
  GErrorHolder error;
  std::unique_ptr<gchar, SecretPasswordDeleter> secret(
      secret_password_lookup_sync(refresh_token_schema(), nullptr, error.out(), "service", service_.c_str(), "account",
                                  kRefreshTokenAccount, "issuer", issuer.c_str(), nullptr));
  // An empty secret counts as no token, just like an error or a missing entry.
  if (error || !secret || secret.get()[0] == '\0') return std::nullopt;
  return std::string(secret.get());
}

void ServiceSecretStore::persist(const std::string& issuer, const std::string& token) {
  remove();  // one entry only, even when the issuer changed
  GErrorHolder error;
  // The attribute pairs are variadic and must end with nullptr. Their names have to appear in the
  // schema.
  secret_password_store_sync(refresh_token_schema(), SECRET_COLLECTION_DEFAULT, "Vindra sign-in", token.c_str(),
                             nullptr, error.out(), "service", service_.c_str(), "account", kRefreshTokenAccount,
                             "issuer", issuer.c_str(), nullptr);
}

// Leaves the issuer out of the match, so an entry bound to any issuer is cleared. persist relies
// on this.
void ServiceSecretStore::remove() {
  GErrorHolder error;
  secret_password_clear_sync(refresh_token_schema(), nullptr, error.out(), "service", service_.c_str(), "account",
                             kRefreshTokenAccount, nullptr);
}

std::optional<std::string> PooledSecretStore::load(const std::string& issuer) {
  return run_on_pool(runtime_, [this, &issuer] { return inner_.load(issuer); });
}

void PooledSecretStore::persist(const std::string& issuer, const std::string& token) {
  run_on_pool(runtime_, [this, &issuer, &token] { inner_.persist(issuer, token); });
}

void PooledSecretStore::remove() {
  run_on_pool(runtime_, [this] { inner_.remove(); });
}

}  // namespace vindra::auth
