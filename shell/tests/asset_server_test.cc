/*
 * Tests how request paths are turned into embedded files and what the answers contain.
 * FixtureTable compresses a small site with Brotli into a table, and manifest_with adds a policy
 * and script hashes to it; the tests then check resolution, whole responses, exact lookup and
 * policy text, with content types checked on bare paths. A fixture has to outlive the table and
 * manifest made from it, because the entries point into its buffers.
 */
#include "platform/asset_server.h"

#include <brotli/encode.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace vindra::platform {
namespace {

// An in-memory table built the way the generator builds the real one.
class FixtureTable {
 public:
  // Works in two passes: entries keep raw pointers into `compressed_`, and growing that vector
  // could move short strings and leave the pointers dangling. Both passes walk the same sorted
  // map, so index `i` pairs each path with its own data.
  explicit FixtureTable(std::map<std::string, std::string> files) : files_(std::move(files)) {
    for (const auto& [path, plain] : files_) {
      std::size_t size = BrotliEncoderMaxCompressedSize(plain.size()) + 16;
      std::string compressed(size, '\0');
      // `size` goes in as the buffer's capacity and comes out as the compressed length, which the
      // resize below then cuts to.
      BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_DEFAULT_MODE, plain.size(),
                            reinterpret_cast<const std::uint8_t*>(plain.data()), &size,
                            reinterpret_cast<std::uint8_t*>(compressed.data()));
      compressed.resize(size);
      compressed_.push_back(std::move(compressed));
    }
    std::size_t i = 0;
    for (const auto& [path, plain] : files_) {
      const std::string& data = compressed_[i++];
      entries_.push_back({path, reinterpret_cast<const std::uint8_t*>(data.data()), data.size(), plain.size()});
    }
  }
  // A copy's entries would still point into the original's strings.
  FixtureTable(const FixtureTable&) = delete;
  EmbeddedAssetTable table() const { return EmbeddedAssetTable(entries_); }
  // Lets a test alter entries; do so before calling table().
  std::vector<EmbeddedAsset>& entries() { return entries_; }

 private:
  std::map<std::string, std::string> files_;  // sorted, as the table must be
  std::vector<std::string> compressed_;
  std::vector<EmbeddedAsset> entries_;
};

// Several names exist to collide or to look like escapes: /guide has both a .html file and a
// folder, and two names contain a literal "%". The name with U+FFFD is split into two literals
// because "b" is a hex digit and would otherwise be read as part of the \xBD escape.
const std::map<std::string, std::string> kSite = {
    {"/index.html", "<main page>"},
    {"/desktop-search.html", "<search page>"},
    {"/sticky-note.html", "<sticky page>"},
    {"/assets/app.js", "console.log(1)"},
    {"/assets/notes 2024.txt", "spaced"},
    {"/assets/ação.txt", "accented"},
    {"/assets/a\xEF\xBF\xBD"
     "b.txt",
     "replaced"},
    {"/help/index.html", "<help page>"},
    {"/guide.html", "<guide page>"},
    {"/guide/index.html", "<guide folder page>"},
    {"/100%.txt", "literal percent"},
    {"/100%zz.txt", "literal escape"},
    {"/empty.txt", ""},
};

// The cases expect an exact match first, then the path with ".html", then with "/index.html", and
// finally the main page. So "/guide/index" finds no exact file but matches once ".html" is added.
// "/desktop-search//" loses one slash, and the "/desktop-search/" left over matches nothing, with
// or without a suffix. Dot segments, plain or written as %2e, end at the main page too.
TEST(AssetResolution, FollowsTheFallbackOrder) {
  FixtureTable fixture(kSite);
  const auto table = fixture.table();
  struct Case {
    std::string request;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"/", "/index.html"},
      {"", "/index.html"},
      {"/index.html", "/index.html"},
      {"/desktop-search", "/desktop-search.html"},
      {"/desktop-search/", "/desktop-search.html"},
      {"/desktop-search//", "/index.html"},  // only one trailing "/" is dropped
      {"/desktop-search.html", "/desktop-search.html"},
      {"/help", "/help/index.html"},
      {"/help/", "/help/index.html"},
      {"/guide", "/guide.html"},  // ".html" comes before "/index.html"
      {"/guide/index", "/guide/index.html"},
      {"/assets/app.js", "/assets/app.js"},
      {"/assets/app.js/", "/assets/app.js"},                   // one trailing "/" is dropped
      {"/assets/notes%202024.txt", "/assets/notes 2024.txt"},  // %20 is a space
      {"/assets/a%C3%A7%C3%A3o.txt", "/assets/ação.txt"},      // UTF-8 decoded
      {"/assets/a%FFb.txt",
       "/assets/a\xEF\xBF\xBD"
       "b.txt"},                       // invalid UTF-8 becomes U+FFFD
      {"/100%.txt", "/100%.txt"},      // a lone "%" stays
      {"/100%2.txt", "/index.html"},   // a short escape stays literal
      {"/100%zz.txt", "/100%zz.txt"},  // a non-hex escape stays literal
      {"/w/6f1c0b9e-1111-4e6a-9d1e-0a2b3c4d5e6f/d/0b7d7a4e-2222-4c3b-8f9a-1b2c3d4e5f60", "/index.html"},
      {"/assets/missing.js", "/index.html"},
      {"/login", "/index.html"},
      {"//", "/index.html"},
      {"/../index.html", "/index.html"},
      {"/%2e%2e/secret", "/index.html"},
  };
  for (const Case& c : cases) {
    auto resolved = resolve_asset_path(table, c.request);
    // Stops the test before an empty optional is dereferenced below.
    ASSERT_TRUE(resolved.has_value()) << c.request;
    EXPECT_EQ(*resolved, c.expected) << c.request;
  }
}

// Has eleven directives and deliberately no script-src, which compose_page_policy is expected to
// add from the hashes. Two hashes are shared by pages, and three pages have one of their own.
ApplicationManifest manifest_with(const EmbeddedAssetTable& table) {
  ApplicationManifest manifest;
  manifest.assets = table;
  manifest.security_policy = {{"base-uri", "'none'"},
                              {"connect-src", "'self' ipc://localhost"},
                              {"default-src", "'self'"},
                              {"font-src", "'self' data:"},
                              {"form-action", "'self'"},
                              {"img-src", "'self' data: blob: https:"},
                              {"media-src", "'self' data:"},
                              {"object-src", "'none'"},
                              {"style-src", "'self' 'unsafe-inline'"},
                              {"style-src-attr", "'unsafe-inline'"},
                              {"worker-src", "'self' blob:"}};
  manifest.script_hashes.global = {"'sha256-AAA='", "'sha256-BBB='"};
  manifest.script_hashes.per_page = {{"/index.html", "'sha256-MAIN='"},
                                     {"/desktop-search.html", "'sha256-SEARCH='"},
                                     {"/sticky-note.html", "'sha256-STICKY='"}};
  return manifest;
}

// Splits on the whole separator and keeps empty parts, so "a; b" with "; " gives "a" and "b", and
// text without a separator comes back as one part.
std::vector<std::string> split(const std::string& text, const std::string& separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t at; (at = text.find(separator, start)) != std::string::npos; start = at + separator.size())
    parts.push_back(text.substr(start, at - start));
  parts.push_back(text.substr(start));
  return parts;
}

// A policy is expected for HTML answers and for no other type. It belongs to the file that
// answers, not to the requested path: "/login" is served by index.html and must carry the MAIN
// hash. "/empty.txt" shows that an empty file is still a 200.
TEST(AssetRequest, AnswersFilesAndPagesWithTheAnsweringFilesPolicy) {
  FixtureTable fixture(kSite);
  const auto manifest = manifest_with(fixture.table());
  struct Case {
    std::string request;
    std::string body;
    std::string content_type;
    std::optional<std::string> own_hash;  // set for pages
  };
  const std::vector<Case> cases = {
      {"/", "<main page>", "text/html", "'sha256-MAIN='"},
      {"/desktop-search", "<search page>", "text/html", "'sha256-SEARCH='"},
      {"/sticky-note.html", "<sticky page>", "text/html", "'sha256-STICKY='"},
      // Routes and missing files answer index.html, with index.html's policy.
      {"/login", "<main page>", "text/html", "'sha256-MAIN='"},
      {"/assets/missing.js", "<main page>", "text/html", "'sha256-MAIN='"},
      {"/assets/app.js", "console.log(1)", "text/javascript", std::nullopt},
      {"/assets/notes%202024.txt", "spaced", "text/plain", std::nullopt},
      {"/empty.txt", "", "text/plain", std::nullopt},
  };
  for (const Case& c : cases) {
    AssetResponse response = answer_asset_request(manifest, c.request);
    EXPECT_EQ(response.status, 200) << c.request;
    EXPECT_EQ(response.body, c.body) << c.request;
    EXPECT_EQ(response.content_type, c.content_type) << c.request;
    // Presence must agree before the policy is read below.
    ASSERT_EQ(response.security_policy.has_value(), c.own_hash.has_value()) << c.request;
    if (c.own_hash) {
      // The page's own hash is the last item of the policy; the leading space makes sure it is a
      // separate source.
      EXPECT_TRUE(response.security_policy->ends_with(" " + *c.own_hash)) << c.request;
    }
  }
}

// With no index.html the last fallback fails as well. The message names the path decoded and
// without its outer slashes, so "/w/a%20b/" becomes "w/a b".
TEST(AssetRequest, WithoutIndexHtmlAnswers500PlainText) {
  FixtureTable fixture(std::map<std::string, std::string>{{"/assets/app.js", "x"}});
  const auto manifest = manifest_with(fixture.table());
  AssetResponse response = answer_asset_request(manifest, "/w/a%20b/");
  EXPECT_EQ(response.status, 500);
  EXPECT_EQ(response.content_type, "text/plain");
  EXPECT_EQ(response.body, "asset not found: w/a b");
  EXPECT_FALSE(response.security_policy.has_value());
  EXPECT_FALSE(resolve_asset_path(manifest.assets, "/").has_value());
}

// The script is 10 bytes long but its entry claims 11. The path still resolves, so the answer must
// be a 500 for that file and not the main page with a 200, which is the result for a path that
// doesn't exist.
TEST(AssetRequest, DamagedDataIsAnErrorNotAnEmptyFile) {
  FixtureTable fixture(
      std::map<std::string, std::string>{{"/index.html", "<main page>"}, {"/broken.js", "let x = 1;"}});
  // The recorded size no longer matches what the stream holds.
  for (EmbeddedAsset& entry : fixture.entries())
    if (entry.path == "/broken.js") entry.plain_size += 1;
  const auto manifest = manifest_with(fixture.table());
  EXPECT_FALSE(manifest.assets.lookup("/broken.js").has_value());
  AssetResponse response = answer_asset_request(manifest, "/broken.js");
  EXPECT_EQ(response.status, 500);
  EXPECT_EQ(response.body, "asset could not be decoded: /broken.js");
}

// Lookup does none of the resolver's fallbacks: a missing slash, a dropped extension, a trailing
// slash or different case is a miss. An empty file gives an empty string, which differs from the
// empty optional of a miss. The paths "" and "/zzz" sort before and after the whole table, testing
// both ends of the search.
TEST(EmbeddedAssetTable, LooksUpExactPathsOnly) {
  FixtureTable fixture(kSite);
  const auto table = fixture.table();
  EXPECT_EQ(table.lookup("/assets/app.js"), "console.log(1)");
  EXPECT_EQ(table.lookup("/empty.txt"), "");
  for (std::string_view miss : {"assets/app.js", "/assets/app", "/assets/app.js/", "/ASSETS/app.js", "", "/zzz"})
    EXPECT_EQ(table.find(miss), nullptr) << miss;
  EXPECT_FALSE(EmbeddedAssetTable().lookup("/index.html").has_value());
}

// The eleven configured directives must come first in their given order, followed by script-src at
// index 11. Its sources run from 'self' through the two shared hashes to the page's own.
TEST(PagePolicy, AddsScriptSrcAfterTheConfiguredDirectives) {
  FixtureTable fixture(kSite);
  const auto manifest = manifest_with(fixture.table());
  const std::string policy = compose_page_policy(manifest, "/desktop-search.html");
  auto directives = split(policy, "; ");
  // Guards the fixed indexes used below.
  ASSERT_EQ(directives.size(), 12u);
  for (std::size_t i = 0; i < manifest.security_policy.size(); ++i)
    EXPECT_EQ(directives[i], manifest.security_policy[i].first + " " + manifest.security_policy[i].second);
  EXPECT_EQ(directives[8], "style-src 'self' 'unsafe-inline'");
  EXPECT_EQ(directives[11], "script-src 'self' 'sha256-AAA=' 'sha256-BBB=' 'sha256-SEARCH='");
  // The same page named without its leading "/" gets the same policy.
  EXPECT_EQ(compose_page_policy(manifest, "desktop-search.html"), policy);
}

// "/A.PNG" shows that case is ignored. In "/assets.d/noextension" the dot belongs to the folder,
// so it must not count as an extension; such names and unknown extensions get the generic binary
// type.
TEST(ContentType, ByExtension) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"/index.html", "text/html"},
      {"/assets/a.js", "text/javascript"},
      {"/assets/a.mjs", "text/javascript"},
      {"/assets/a.css", "text/css"},
      {"/favicon.svg", "image/svg+xml"},
      {"/assets/inter.woff2", "font/woff2"},
      {"/manifest.json", "application/json"},
      {"/robots.txt", "text/plain"},
      {"/a.png", "image/png"},
      {"/favicon.ico", "image/x-icon"},
      {"/A.PNG", "image/png"},
      {"/assets.d/noextension", "application/octet-stream"},
      {"/data.bin", "application/octet-stream"},
  };
  for (const auto& [path, type] : cases) EXPECT_EQ(content_type_for(path), type) << path;
}

}  // namespace
}  // namespace vindra::platform
