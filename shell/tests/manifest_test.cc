/*
 * Checks the application manifest from two sides. The GeneratedManifest tests read the one built
 * into the test binary and compare its window, policy, asset table and script hashes with each
 * other and with the answers of the asset server. The ManifestGenerator tests write small web
 * builds into temporary folders, run the generator as a child process and look at its exit status,
 * messages and output file. Both sides rely on script_hash to work out independently which hash a
 * script must have.
 */
#include <glib.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "main/application_manifest.h"
#include "platform/asset_server.h"
#include "platform/digest.h"
#include "platform/encoding.h"
#include "platform/gobject.h"
#include "test_files.h"

namespace vindra {
namespace {

using test::read_text;
using test::TempDir;
using test::write_text;

namespace fs = std::filesystem;
using platform::ApplicationManifest;

// Builds a hash source as a content security policy spells it: the base64 text of the SHA-256
// digest behind a "sha256-" prefix. The single quotes belong to the token, so searching for the
// result finds only a whole hash.
std::string script_hash(std::string_view bytes) {
  return "'sha256-" + platform::base64_encode(platform::sha256_digest(bytes)) + "'";
}

// The search resumes one character after the start of each match, so overlapping matches count
// too: "aa" occurs twice in "aaa". An empty needle is not meant to be passed.
std::size_t count(const std::string& text, const std::string& needle) {
  std::size_t n = 0;
  for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
  return n;
}

// Splits the policy at semicolons and returns the first part with this name, including the name
// itself but without the blank after the semicolon. The result is empty when no part matches.
std::string directive(const std::string& policy, const std::string& name) {
  std::istringstream parts(policy);
  for (std::string part; std::getline(parts, part, ';');) {
    if (part.starts_with(' ')) part.erase(0, 1);
    // The added space keeps "style-src" from matching "style-src-attr". It also means that a
    // directive without values is not found.
    if (part.starts_with(name + " ")) return part;
  }
  return {};
}

class GeneratedManifest : public ::testing::Test {
 protected:
  static const ApplicationManifest& manifest() {
    // Built on the first call and then shared by the tests of this process, so they must treat it
    // as read-only; the const reference enforces that.
    static const ApplicationManifest built = app::build_application_manifest(app::embedded_asset_table());
    return built;
  }
};

TEST_F(GeneratedManifest, IdentityWindowAndIcon) {
  const auto& m = manifest();
  EXPECT_EQ(m.product_name, "Vindra");
  EXPECT_EQ(m.version, "0.15.0");
  EXPECT_FALSE(m.identifier.empty());
  ASSERT_EQ(m.windows.size(), 1u);
  const auto& w = m.windows.front();
  EXPECT_EQ(w.label, "main");
  EXPECT_EQ(w.page, "index.html");
  EXPECT_EQ(w.title, "Vindra");
  EXPECT_EQ(w.width, 1200);
  EXPECT_EQ(w.height, 800);
  EXPECT_FALSE(w.visible);
  EXPECT_TRUE(w.decorations);
  EXPECT_TRUE(w.resizable);
  EXPECT_FALSE(w.always_on_top);

  EXPECT_EQ(m.icon.width, 32);
  EXPECT_EQ(m.icon.height, 32);
  // Four bytes per pixel: 32 * 32 * 4 = 4096.
  ASSERT_EQ(m.icon.rgba.size(), 4096u);
  // Byte 3 is the alpha value of the first pixel and each fourth byte after it that of the next,
  // so the icon must be fully opaque. Byte 7, for instance, is reported as pixel 1.
  for (std::size_t i = 3; i < m.icon.rgba.size(); i += 4) ASSERT_EQ(m.icon.rgba[i], 255) << "pixel " << i / 4;
}

TEST_F(GeneratedManifest, PolicyDirectivesAndUpdater) {
  const auto& m = manifest();
  const std::vector<std::string> names = {"base-uri",    "connect-src",    "default-src", "font-src",
                                          "form-action", "img-src",        "media-src",   "object-src",
                                          "style-src",   "style-src-attr", "worker-src"};
  ASSERT_EQ(m.security_policy.size(), names.size());
  // The order is part of the check, and the fixed indexes below depend on it: 0 is base-uri, 1
  // connect-src, 5 img-src and 8 style-src. There is no script-src in this list; the test of
  // served pages looks for it in the response's policy instead.
  for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(m.security_policy[i].first, names[i]);
  EXPECT_EQ(m.security_policy[0].second, "'none'");
  EXPECT_EQ(m.security_policy[5].second, "'self' data: blob: https: http://localhost:* http://127.0.0.1:*");
  EXPECT_EQ(m.security_policy[8].second, "'self' 'unsafe-inline'");
  // The blanks around a source make it match as a whole entry of the list. The two loopback
  // addresses have no closing blank, so they may also stand at the end.
  const std::string& connect = m.security_policy[1].second;
  for (const char* source :
       {"'self' ", " ipc://localhost ", " http://ipc.localhost ", " http://127.0.0.1:5000", " ws://127.0.0.1:4005"})
    EXPECT_NE(connect.find(source), std::string::npos) << source;

  EXPECT_TRUE(m.updater.active);
  ASSERT_EQ(m.updater.endpoints.size(), 1u);
  EXPECT_TRUE(m.updater.endpoints[0].ends_with("/api/public/desktop/{{target}}/updater.json"));
  EXPECT_EQ(m.updater.public_key.size(), 152u);
  EXPECT_EQ(m.updater.windows_install_mode, "passive");
}

TEST_F(GeneratedManifest, AssetTableAndScriptHashesAgree) {
  const auto& m = manifest();
  const auto entries = m.assets.entries();
  ASSERT_FALSE(entries.empty());
  // Filled in table order, which is path order, so the comparison after the loop also fixes the
  // order of the global hashes and not just their set.
  std::vector<std::string> expected_global;
  std::size_t pages = 0;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const auto& entry = entries[i];
    if (i > 0) {
      // Strictly less, so a path that occurs twice fails as well.
      EXPECT_LT(entries[i - 1].path, entry.path) << "the table must be sorted for lookup";
    }
    ASSERT_TRUE(entry.path.starts_with("/")) << entry.path;
    auto plain = m.assets.lookup(entry.path);
    ASSERT_TRUE(plain.has_value()) << entry.path;
    EXPECT_EQ(plain->size(), entry.plain_size);
    // The hash is taken over the bytes that lookup returns, and their length has just been
    // compared with the recorded plain size.
    if (entry.path.ends_with(".js") || entry.path.ends_with(".mjs")) expected_global.push_back(script_hash(*plain));
    if (entry.path.ends_with(".html")) {
      ++pages;
      EXPECT_TRUE(m.script_hashes.per_page.contains(std::string(entry.path))) << entry.path;
    }
  }
  EXPECT_EQ(m.script_hashes.global, expected_global);
  // Each page was found in the map above, and paths are unique, so equal counts rule out leftover
  // entries for anything that is not a page.
  EXPECT_EQ(m.script_hashes.per_page.size(), pages);
  for (const char* page : {"/index.html", "/desktop-search.html", "/sticky-note.html"})
    EXPECT_NE(m.assets.find(page), nullptr) << page;
}

TEST_F(GeneratedManifest, EveryServedPageCarriesAllScriptHashes) {
  const auto& m = manifest();
  // The requests take different forms: the root, a name without its extension, a full file name
  // and a deeper path. Each must be answered with a page and a policy.
  for (const char* request : {"/", "/desktop-search", "/sticky-note.html", "/w/1/d/2"}) {
    auto response = platform::answer_asset_request(m, request);
    ASSERT_EQ(response.status, 200) << request;
    ASSERT_TRUE(response.security_policy.has_value()) << request;
    const std::string scripts = directive(*response.security_policy, "script-src");
    EXPECT_TRUE(scripts.starts_with("script-src 'self' ")) << scripts;
    // The one extra hash is that of the page's own inline script. With three script files in the
    // table, each page must list four hashes.
    EXPECT_EQ(count(scripts, "'sha256-"), m.script_hashes.global.size() + 1) << request;
    EXPECT_EQ(directive(*response.security_policy, "style-src"), "style-src 'self' 'unsafe-inline'");
  }
}

// ---- the generator itself, run as the build runs it ----

struct RunResult {
  // Stays -1 when the generator could not be started or did not exit normally, which keeps both
  // apart from an exit status it chose itself.
  int exit_status = -1;
  std::string output;
};

// Climbs three levels from the data folder, so "/r/a/b/c" leads to "/r/manifest". The path is
// empty when the variable is not set, which the generator tests assert against before they run
// anything.
fs::path manifest_dir() {
  const char* data = std::getenv("VINDRA_TEST_DATA");
  // The repository's manifest folder, found lexically: the data folder itself may hold nothing.
  return data ? (fs::path(data) / ".." / ".." / ".." / "manifest").lexically_normal() : fs::path();
}

// Runs the generator to its end and collects its exit status and messages. The callers vary only
// the web build, the output file and the version; the other arguments are fixed, and the expected
// texts in the tests depend on them.
RunResult run_generator(const fs::path& dist, const fs::path& output, const std::string& version = "0.15.0") {
  // The generator is expected in the same folder as the running test binary, so the working
  // directory does not matter.
  const std::string generator = (fs::read_symlink("/proc/self/exe").parent_path() / "vindra-manifest-gen").string();
  const fs::path manifest = manifest_dir();
  std::vector<std::string> args = {generator,
                                   "--manifest-dir",
                                   manifest.string(),
                                   "--web-dist",
                                   dist.string(),
                                   "--app-id",
                                   "app.vindra.test",
                                   "--service-origin",
                                   "https://work.example",
                                   "--auth-issuer",
                                   "https://id.example/realms/x",
                                   "--public-web-origin",
                                   "https://work.example",
                                   "--updater-pubkey-file",
                                   (manifest / "updater-public-key.txt").string(),
                                   "--version",
                                   version,
                                   "--output",
                                   output.string()};
  // These pointers lead into the strings of `args`, which must therefore stay alive and unchanged
  // until the child has been started. The closing null marks the end of the list for g_spawn_sync.
  std::vector<char*> argv;
  for (auto& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  // Start as null because g_spawn_sync returns no output when the spawn fails.
  char* out = nullptr;
  char* err = nullptr;
  int status = 0;
  RunResult result;
  const bool spawned =
      g_spawn_sync(nullptr, argv.data(), nullptr, G_SPAWN_DEFAULT, nullptr, nullptr, &out, &err, &status, nullptr);
  result.output = take_string(out) + take_string(err);
  // `status` is a raw wait status; WEXITSTATUS has a meaning only after WIFEXITED has confirmed a
  // normal exit. A child ended by a signal gives -1.
  if (spawned) result.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

std::string page(const std::string& head) {
  return "<!doctype html><html><head>" + head + "</head><body><div id=\"root\"></div></body></html>";
}

// The hash covers the exact bytes between the tags, so the pages and the expected hashes both have
// to use this one constant.
const std::string kStartup = "(function(){document.documentElement.dataset.ready='1'})();";

TEST(ManifestGenerator, HashesTheOneInlineScriptOfEachPage) {
  ASSERT_FALSE(manifest_dir().empty()) << "VINDRA_TEST_DATA is not set";
  TempDir temp;
  const fs::path dist = temp.path() / "dist";
  // A commented-out script, an attribute holding ">", and an upper-case tag.
  write_text(dist / "index.html", page("<!-- <script>commented()</script> -->"
                                       "<script type=\"module\" data-note=\"a>b\" src=\"/assets/app.js\"></script>"
                                       "<SCRIPT>" +
                                       kStartup + "</SCRIPT>"));
  write_text(dist / "assets/app.js", "console.log('app')");
  write_text(dist / "assets/lib.mjs", "export {}");
  write_text(dist / "assets/app.css", "body{}");
  const fs::path output = temp.path() / "out/manifest_data.cc";

  RunResult run = run_generator(dist, output);
  ASSERT_EQ(run.exit_status, 0) << run.output;
  const std::string text = read_text(output);
  // The upper-case tag must be recognised and its content hashed, while the commented-out script
  // yields nothing. The files ending in .js and .mjs are hashed by their content, the stylesheet
  // is not.
  EXPECT_EQ(count(text, script_hash(kStartup)), 1u);
  EXPECT_EQ(count(text, script_hash("commented()")), 0u);
  EXPECT_EQ(count(text, script_hash("console.log('app')")), 1u);
  EXPECT_EQ(count(text, script_hash("export {}")), 1u);
  EXPECT_EQ(count(text, script_hash("body{}")), 0u);
  // An https service is reached over https and wss only.
  EXPECT_NE(text.find("https://work.example wss://work.example https://id.example"), std::string::npos);
  // The endpoint starts with the service origin given to run_generator, and {{target}} must reach
  // the output unexpanded.
  EXPECT_NE(text.find("\"https://work.example/api/public/desktop/{{target}}/updater.json\""), std::string::npos);

  // An unchanged input leaves the output untouched; a changed one rewrites it.
  const auto old_time = fs::file_time_type::clock::now() - std::chrono::hours(24);
  // Dated back by a day so that a rewrite shows as a different time even where two runs follow
  // each other closely.
  fs::last_write_time(output, old_time);
  ASSERT_EQ(run_generator(dist, output).exit_status, 0);
  EXPECT_EQ(fs::last_write_time(output), old_time);
  write_text(dist / "assets/app.js", "console.log('changed')");
  ASSERT_EQ(run_generator(dist, output).exit_status, 0);
  EXPECT_NE(fs::last_write_time(output), old_time);
  EXPECT_EQ(count(read_text(output), script_hash("console.log('changed')")), 1u);
}

TEST(ManifestGenerator, RefusesBrokenInputsWithAClearMessage) {
  ASSERT_FALSE(manifest_dir().empty()) << "VINDRA_TEST_DATA is not set";
  struct Case {
    std::string name;
    std::vector<std::pair<std::string, std::string>> files;  // empty: no dist folder at all
    std::string version;
    std::string message;
  };
  // A page that passes the script check, used where the fault of the case lies elsewhere.
  const std::string good = page("<script>" + kStartup + "</script>");
  const std::vector<Case> cases = {
      {"no dist", {}, "0.15.0", "web client build not found"},
      {"no index", {{"assets/app.js", "1"}}, "0.15.0", "has no index.html"},
      {"two inline scripts",
       {{"index.html", page("<script>a()</script><script>b()</script>")}},
       "0.15.0",
       "/index.html: a page needs exactly one inline start-up script, found 2"},
      {"no inline script",
       {{"index.html", good}, {"sticky-note.html", page("<script src=\"/assets/s.js\"></script>")}},
       "0.15.0",
       "/sticky-note.html: a page needs exactly one inline start-up script, found 0"},
      {"unterminated script", {{"index.html", page("<script>start()")}}, "0.15.0", "<script> without </script>"},
      {"version mismatch", {{"index.html", good}}, "9.9.9", "but the build is version 9.9.9"},
  };
  for (const Case& c : cases) {
    // A new folder for each case, so that no file or output of an earlier case can affect the
    // next.
    TempDir temp;
    const fs::path dist = temp.path() / "dist";
    // write_text creates the folder along with the first file, so a case without files leaves
    // `dist` missing.
    for (const auto& [path, text] : c.files) write_text(dist / path, text);
    const fs::path output = temp.path() / "manifest_data.cc";
    RunResult run = run_generator(dist, output, c.version);
    // Exactly 1 means a refusal by the generator; a crash or a failed start would give -1.
    EXPECT_EQ(run.exit_status, 1) << c.name;
    EXPECT_NE(run.output.find(c.message), std::string::npos) << c.name << ": " << run.output;
    // A refused run must not leave an output file behind that a build could pick up.
    EXPECT_FALSE(fs::exists(output)) << c.name;
  }
}

}  // namespace
}  // namespace vindra
