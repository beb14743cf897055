// The discovery document kept between requests and runs: how long an answer
// may be kept, and what a later run finds in the file.

#include <gtest/gtest.h>

#include "auth/discovery_cache.h"
#include "auth/oidc_client.h"
#include "test_files.h"

namespace vindra::auth {
namespace {

constexpr std::int64_t kNow = 1'700'000'000;
constexpr const char* kIssuer = "https://id.example.test";

std::string document_of(const std::string& issuer) {
  return R"({"issuer":")" + issuer + R"(","authorization_endpoint":")" + issuer + R"(/authorize","token_endpoint":")" +
         issuer + R"(/token","code_challenge_methods_supported":["S256"]})";
}

TEST(DiscoveryLifetimeTest, FollowsTheAnswersCacheControl) {
  const struct {
    const char* header;
    std::int64_t seconds;
  } cases[] = {
      {"", kDiscoveryDefaultLifetimeSeconds},
      {"public", kDiscoveryDefaultLifetimeSeconds},
      {"public, max-age=600", 600},
      {"Max-Age=\"120\", must-revalidate", 120},
      {"max-age=0", 0},
      {"max-age=999999999", kDiscoveryMaxLifetimeSeconds},
      {"max-age=99999999999999999999999", kDiscoveryMaxLifetimeSeconds},
      {"max-age=soon", kDiscoveryDefaultLifetimeSeconds},
      {"max-age=600, no-store", 0},
      {"no-cache", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(discovery_lifetime(c.header), c.seconds) << c.header;
}

TEST(DiscoveryCacheTest, AnotherRunFindsTheDocumentUntilItExpires) {
  test::TempDir dir;
  const auto file = dir / "cache" / "sign-in-discovery.json";
  DiscoveryCache(file).keep(kIssuer, document_of(kIssuer), kNow, 600);

  DiscoveryCache later(file);
  EXPECT_EQ(later.find(kIssuer, kNow + 599), document_of(kIssuer));
  EXPECT_FALSE(later.find(kIssuer, kNow + 600));                 // expired
  EXPECT_FALSE(later.find("https://other.example.test", kNow));  // another provider's
  EXPECT_FALSE(later.find(kIssuer, kNow - 86400));               // the clock went back past the keeping

  ASSERT_TRUE(kept_discovery(later, kIssuer, kNow));
  EXPECT_EQ(kept_discovery(later, kIssuer, kNow)->token_endpoint, std::string(kIssuer) + "/token");

  // An answer that may not be kept drops the earlier one, on disk too.
  later.keep(kIssuer, document_of(kIssuer), kNow, 0);
  EXPECT_FALSE(DiscoveryCache(file).find(kIssuer, kNow));
  EXPECT_FALSE(std::filesystem::exists(file));
}

TEST(DiscoveryCacheTest, UnreadableFilesAndDocumentsAreIgnored) {
  test::TempDir dir;
  const auto file = dir / "sign-in-discovery.json";
  for (const char* text : {"not json", "[]", R"({"issuer":"https://id.example.test","document":"{}"})",
                           R"({"issuer":1,"expires_at":1700000600,"document":"{}"})"}) {
    test::write_text(file, text);
    EXPECT_FALSE(DiscoveryCache(file).find(kIssuer, kNow)) << text;
  }

  // A kept document that no longer passes the checks of a fresh answer is dropped.
  DiscoveryCache cache(file);
  cache.keep(kIssuer, document_of("https://evil.example.test"), kNow, 600);
  EXPECT_FALSE(kept_discovery(cache, kIssuer, kNow));
  EXPECT_FALSE(cache.find(kIssuer, kNow));
}

}  // namespace
}  // namespace vindra::auth
