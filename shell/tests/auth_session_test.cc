// The session half of the desktop sign-in: the JSON forms, expiry and
// staleness at a chosen instant, and the commands' answers that need no provider.

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <map>
#include <mutex>

#include "auth/auth_session.h"
#include "auth/auth_state.h"

namespace vindra::auth {
namespace {

// Every expiry in these tests is written as an offset from this instant, so the results do not
// depend on when the suite runs.
constexpr std::int64_t kNow = 1'700'000'000;
// Nothing listens on port 1, so any attempt to reach this provider fails at once.
constexpr const char* kUnreachableIssuer = "http://127.0.0.1:1";
constexpr const char* kUnreachablePrefix = "Não foi possível falar com a Kelbor: ";

// The same instant comes back on each call, so a session built with 31 seconds left still has
// exactly 31 when the code under test looks at it, however slow the run is.
class FixedClock final : public Clock {
 public:
  std::int64_t unix_seconds() const override { return kNow; }
};

// The secret store as a map from issuer to token, one entry at most.
class MemoryStore final : public SecretStore {
 public:
  // A token held for a different issuer is answered like an empty store, as nullopt, and stays in
  // place.
  std::optional<std::string> load(const std::string& issuer) override {
    std::lock_guard lock(mutex_);
    if (entry_ && entry_->first == issuer) return entry_->second;
    return std::nullopt;
  }
  void persist(const std::string& issuer, const std::string& token) override {
    std::lock_guard lock(mutex_);
    // There is a single slot, so persisting for a second issuer drops the first one's token. The
    // restoration test relies on this when it swaps the other issuer's entry for its own.
    entry_ = {issuer, token};
  }
  void remove() override {
    std::lock_guard lock(mutex_);
    entry_.reset();
  }
  // Returns a copy taken under the lock, whatever the issuer, so a test can tell an empty store
  // from one whose entry load() would hide.
  std::optional<std::pair<std::string, std::string>> entry() {
    std::lock_guard lock(mutex_);
    return entry_;
  }

 private:
  std::mutex mutex_;
  std::optional<std::pair<std::string, std::string>> entry_;
};

TEST(AuthSessionJsonTest, UserKeysKeepTheirOrderAndNulls) {
  EXPECT_EQ(auth_session_json({"s1", std::nullopt, std::nullopt, std::nullopt}).dump(),
            R"({"user":{"sub":"s1","name":null,"email":null,"picture":null}})");
  EXPECT_EQ(auth_user_json({"s2", "Ana", "ana@example.test", "https://img.example.test/a.png"}).dump(),
            R"({"sub":"s2","name":"Ana","email":"ana@example.test","picture":"https://img.example.test/a.png"})");
}

TEST(AuthExpiryTest, ExpiresAtSaturates) {
  constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
  constexpr auto kMin = std::numeric_limits<std::int64_t>::min();
  // A given lifetime is shortened by 60 seconds: 3600 becomes now + 3540, and 0 lands 60 seconds
  // in the past. A missing lifetime gives now + 840. Sums outside the 64-bit range stop at its
  // ends: kNow + kMax - 60 is too large and gives kMax, while 0 + kMin - 60 is too small and gives
  // kMin. With kNow the sum with kMin still fits, so that row expects the exact value.
  const struct {
    std::int64_t now;
    std::optional<std::int64_t> expires_in;
    std::int64_t expected;
  } cases[] = {
      {kNow, std::nullopt, kNow + 840}, {kNow, 3600, kNow + 3540}, {kNow, 0, kNow - 60},
      {kNow, -100, kNow - 160},         {0, std::nullopt, 840},    {kNow, kMax, kMax},
      {kNow, kMin, kNow - 60 + kMin},   {0, kMin, kMin},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(expires_at(c.now, c.expires_in), c.expected) << c.expires_in.value_or(-1);
  }
}

// The limit is inclusive: exactly 30 seconds left is already stale, 31 is not, and a session past
// its expiry stays stale.
TEST(AuthExpiryTest, StaleWithinThirtySeconds) {
  const struct {
    std::int64_t left;
    bool stale;
  } cases[] = {{31, false}, {30, true}, {0, true}, {-5, true}, {3600, false}};
  for (const auto& c : cases) {
    StoredSession session;
    session.expires_at = kNow + c.left;
    EXPECT_EQ(is_stale(session, kNow), c.stale) << c.left;
  }
  StoredSession forever;
  forever.expires_at = std::numeric_limits<std::int64_t>::max();
  EXPECT_FALSE(is_stale(forever, kNow));
  // Here now equals the expiry, so nothing is left and the answer is stale. A comparison that
  // formed now + 30 would overflow a signed integer at this value.
  EXPECT_TRUE(is_stale(forever, forever.expires_at));  // no overflow at the end of time
}

class AuthStateTest : public ::testing::Test {
 protected:
  // The two variables are cleared so that values from the calling shell cannot reach the tests.
  // The services share ownership of store_, which is how a test sees through store_->entry() what
  // AuthState stored or removed.
  void SetUp() override {
    unsetenv(kIssuerVariable);
    unsetenv(kResourceVariable);
    services_ = AuthServices{
        {"app.vindra.test", kUnreachableIssuer, "https://api.example.test"}, std::make_shared<FixedClock>(), store_};
  }

  // The seconds go straight into expires_at without the 60-second margin, so they can be held
  // directly against the 30-second staleness limit. The issuer equals the configured one, and
  // passing nullopt builds a session that cannot be refreshed.
  StoredSession session_expiring_in(std::int64_t seconds, std::optional<std::string> refresh = "refresh-1") {
    return StoredSession{kUnreachableIssuer,
                         "access-1",
                         std::move(refresh),
                         kNow + seconds,
                         {"sub-ana", "Ana", std::nullopt, std::nullopt}};
  }

  std::shared_ptr<MemoryStore> store_ = std::make_shared<MemoryStore>();
  AuthServices services_;
};

TEST_F(AuthStateTest, AccessTokenIsRefreshedOnlyWithinThirtySeconds) {
  AuthState state(services_);
  state.complete_sign_in(services_, session_expiring_in(31));
  auto fresh = state.access_token();
  ASSERT_TRUE(fresh);
  EXPECT_EQ(*fresh, Json("access-1"));

  // Signing in again replaces the session. One second less of life is enough to send
  // access_token() to the provider, and the failure proves that the request was tried.
  state.complete_sign_in(services_, session_expiring_in(30));
  auto stale = state.access_token();
  ASSERT_FALSE(stale);  // it tried the (unreachable) provider
  EXPECT_TRUE(stale.error().starts_with(kUnreachablePrefix)) << stale.error();
  // A retryable failure keeps the session and the stored token.
  auto session = state.session();
  ASSERT_TRUE(session);
  EXPECT_EQ((*session)["user"]["sub"], "sub-ana");
  EXPECT_EQ(store_->entry(), (std::pair<std::string, std::string>{kUnreachableIssuer, "refresh-1"}));
}

TEST_F(AuthStateTest, StaleSessionWithoutRefreshTokenAnswersNullButKeepsTheUser) {
  AuthState state(services_);
  // Without a refresh token nothing is written to the store. Both calls below then answer null as
  // a success; an attempt to reach the provider would have shown up as an error.
  state.complete_sign_in(services_, session_expiring_in(10, std::nullopt));
  EXPECT_FALSE(store_->entry());
  EXPECT_EQ(*state.access_token(), Json(nullptr));
  EXPECT_EQ(*state.refresh(), Json(nullptr));
  auto session = state.session();
  ASSERT_TRUE(session);
  EXPECT_EQ(*session, auth_session_json({"sub-ana", "Ana", std::nullopt, std::nullopt}));
}

TEST_F(AuthStateTest, RefreshAlwaysAsksTheProvider) {
  AuthState state(services_);
  // With an hour left access_token() would hand out the held token, so the error from refresh()
  // shows that it does not look at the remaining life.
  state.complete_sign_in(services_, session_expiring_in(3600));
  auto refreshed = state.refresh();
  ASSERT_FALSE(refreshed);
  EXPECT_TRUE(refreshed.error().starts_with(kUnreachablePrefix)) << refreshed.error();
}

TEST_F(AuthStateTest, RestorationNeedsAStoredTokenForTheSameIssuer) {
  AuthState state(services_);
  EXPECT_EQ(*state.session(), Json(nullptr));
  EXPECT_EQ(*state.access_token(), Json(nullptr));
  EXPECT_EQ(*state.refresh(), Json(nullptr));

  // A token another provider gave is never presented to this one.
  store_->persist("https://other-issuer.example.test", "refresh-other");
  // Null instead of an error shows that no request was made: load() found nothing for the
  // configured issuer, so there was nothing to restore.
  EXPECT_EQ(*state.session(), Json(nullptr));

  store_->persist(kUnreachableIssuer, "refresh-1");
  // Now the issuer matches, so session() itself tries to restore the sign-in over the network and
  // reports the failure as an error, not as a signed-out null.
  auto restored = state.session();
  ASSERT_FALSE(restored);
  EXPECT_TRUE(restored.error().starts_with(kUnreachablePrefix)) << restored.error();
  EXPECT_TRUE(store_->entry());  // kept for the next attempt
}

TEST_F(AuthStateTest, LogoutForgetsSessionAndEntry) {
  AuthState state(services_);
  EXPECT_EQ(*state.logout(), Json(nullptr));

  state.complete_sign_in(services_, session_expiring_in(3600));
  EXPECT_TRUE(store_->entry());
  EXPECT_EQ(*state.logout(), Json(nullptr));
  EXPECT_FALSE(store_->entry());
  // This also proves that the stored token is gone, since a leftover entry would make session()
  // try the provider and fail.
  EXPECT_EQ(*state.session(), Json(nullptr));
}

TEST(AuthStateUnconfiguredTest, CommandsAnswerWithoutServices) {
  // A default-constructed state has no services: asking for the session is an error, yet logout
  // still succeeds with null.
  AuthState state;
  EXPECT_FALSE(state.session());
  EXPECT_EQ(*state.logout(), Json(nullptr));
}

}  // namespace
}  // namespace vindra::auth
