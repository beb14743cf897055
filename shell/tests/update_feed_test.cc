/*
 * Tests the two pure steps of an update check: filling the placeholders of a feed address, and
 * deciding from the feed's text whether it offers a release. No network is involved; the feeds are
 * literals and are judged against one fixed target. The result of offered_release has two layers,
 * and the tests keep them apart: an error means that the feed is broken or lacks this target,
 * while a success without a value means that there is nothing newer.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/update_feed.h"

namespace vindra::platform {
namespace {

// Fixed values keep the results independent of the machine that runs the tests; 0.15.0 is the
// version that each feed is compared with.
const UpdateTarget kTarget{"linux", "x86_64", "bin", "0.15.0"};

TEST(UpdateFeedAddress, ReplacesThePlaceholders) {
  struct Case {
    std::string address;
    std::string expected;
  };
  // {{target}} joins os and arch, giving linux-x86_64, and is replaced at each occurrence. An
  // unknown name or an unclosed placeholder stays in the address as written.
  const std::vector<Case> cases = {
      {"https://svc.example/api/public/desktop/{{target}}/updater.json",
       "https://svc.example/api/public/desktop/linux-x86_64/updater.json"},
      {"https://svc.example/{{current_version}}/{{arch}}/{{bundle_type}}?t={{target}}&t2={{target}}",
       "https://svc.example/0.15.0/x86_64/bin?t=linux-x86_64&t2=linux-x86_64"},
      {"https://svc.example/{{other}}/{{target", "https://svc.example/{{other}}/{{target"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(expand_feed_address(c.address, kTarget), c.expected) << c.address;
}

TEST(UpdateFeedAddress, RunningTargetNamesThisBuild) {
  UpdateTarget running = UpdateTarget::running("1.2.3");
  EXPECT_EQ(running.os, "linux");
  EXPECT_EQ(running.bundle_type, "bin");
  // The architecture depends on the build, so it is taken from the result instead of being spelled
  // out.
  EXPECT_EQ(running.target(), "linux-" + running.arch);
  EXPECT_EQ(running.current_version, "1.2.3");
}

// Expected fields of a release; notes and pub_date are empty when the feed omits them or sets them
// to null.
struct Offered {
  std::string version;
  std::optional<std::string> notes;
  std::optional<std::string> pub_date;
  std::string url;
  std::string signature;
};

TEST(UpdateFeed, OffersOnlyANewerRelease) {
  struct Case {
    std::string name;
    std::string feed;
    std::optional<Offered> expected;
  };
  // Ordering follows semantic versioning: 0.16.0-rc.1 is above 0.15.0, 0.15.0-rc.9 is below it,
  // and the build metadata in 0.15.0+2 does not count. The last case shows that the version is
  // judged before the platform lookup: 0.14.2 with no platforms is simply not newer, not an error.
  const std::vector<Case> cases = {
      {"platforms shape",
       R"({"version":"0.16.0","notes":"Novidades","pub_date":"2025-03-01T10:00:00Z",
           "platforms":{"windows-x86_64":{"url":"https://w","signature":"sw"},
                        "linux-x86_64":{"url":"https://cdn/vindra","signature":"sig"}}})",
       Offered{"0.16.0", "Novidades", "2025-03-01T10:00:00Z", "https://cdn/vindra", "sig"}},
      {"top-level shape", R"({"version":"1.0.0","url":"https://cdn/v","signature":"s"})",
       Offered{"1.0.0", std::nullopt, std::nullopt, "https://cdn/v", "s"}},
      {"null notes and date", R"({"version":"0.15.1","notes":null,"pub_date":null,"url":"https://u","signature":"s"})",
       Offered{"0.15.1", std::nullopt, std::nullopt, "https://u", "s"}},
      {"pre-release of a later version", R"({"version":"0.16.0-rc.1","url":"https://u","signature":"s"})",
       Offered{"0.16.0-rc.1", std::nullopt, std::nullopt, "https://u", "s"}},
      {"same version", R"({"version":"0.15.0","url":"https://u","signature":"s"})", std::nullopt},
      {"same version with build metadata", R"({"version":"0.15.0+2","url":"https://u","signature":"s"})", std::nullopt},
      {"pre-release of the running version", R"({"version":"0.15.0-rc.9","url":"https://u","signature":"s"})",
       std::nullopt},
      {"older, without this target", R"({"version":"0.14.2","platforms":{}})", std::nullopt},
  };
  for (const Case& c : cases) {
    auto offered = offered_release(c.feed, kTarget);
    ASSERT_TRUE(offered) << c.name << ": " << offered.error();
    // Compared before the value is read, because the double dereference below needs both layers to
    // be filled.
    ASSERT_EQ(offered->has_value(), c.expected.has_value()) << c.name;
    if (!c.expected) continue;
    const UpdateRelease& release = **offered;
    EXPECT_EQ(release.version, c.expected->version) << c.name;
    EXPECT_EQ(release.notes, c.expected->notes) << c.name;
    EXPECT_EQ(release.pub_date, c.expected->pub_date) << c.name;
    EXPECT_EQ(release.url, c.expected->url) << c.name;
    EXPECT_EQ(release.signature, c.expected->signature) << c.name;
  }
}

TEST(UpdateFeed, ReportsABrokenFeed) {
  struct Case {
    std::string feed;
    std::string error;
  };
  // A field of the wrong type or an empty one is reported as missing, as with the number 16 for
  // "version" and the empty "url". Each of these feeds that states a valid version is newer than
  // 0.15.0, so the check goes on to the part that is broken.
  const std::vector<Case> cases = {
      {"{not json", "O feed de atualizações é inválido: não é JSON."},
      {"", "O feed de atualizações é inválido: não é JSON."},
      {"[1]", "O feed de atualizações é inválido: não é um objeto JSON."},
      {R"({"url":"https://u","signature":"s"})", "O feed de atualizações é inválido: falta \"version\"."},
      {R"({"version":16,"url":"https://u","signature":"s"})", "O feed de atualizações é inválido: falta \"version\"."},
      {R"({"version":"v0.16.0","url":"https://u","signature":"s"})",
       "O feed de atualizações é inválido: \"v0.16.0\" não é uma versão semântica."},
      {R"({"version":"0.16.0","platforms":{"darwin-aarch64":{"url":"https://u","signature":"s"}}})",
       "O feed de atualizações não tem a versão 0.16.0 para linux-x86_64."},
      {R"({"version":"0.16.0","platforms":[]})", "O feed de atualizações é inválido: \"platforms\" não é um objeto."},
      {R"({"version":"0.16.0","platforms":{"linux-x86_64":{"signature":"s"}}})",
       "O feed de atualizações é inválido: falta \"url\" em linux-x86_64."},
      {R"({"version":"0.16.0","url":"https://u"})", "O feed de atualizações é inválido: falta \"signature\"."},
      {R"({"version":"0.16.0","url":"","signature":"s"})", "O feed de atualizações é inválido: falta \"url\"."},
      {R"({"version":"0.16.0","notes":["a"],"url":"https://u","signature":"s"})",
       "O feed de atualizações é inválido: \"notes\" não é um texto."},
  };
  for (const Case& c : cases) {
    auto offered = offered_release(c.feed, kTarget);
    ASSERT_FALSE(offered) << c.feed;
    EXPECT_EQ(offered.error(), c.error) << c.feed;
  }
}

}  // namespace
}  // namespace vindra::platform
