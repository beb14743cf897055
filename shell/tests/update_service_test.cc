/*
 * Runs UpdateService against a loopback server and real files, from the feed check to the replaced
 * executable. The fixture lays out an installed old build, a signed new build and a server that
 * hands out both feed and package; each test changes one of these and then looks at the answer,
 * the executable and what remains in its folder. A kept download is state inside the service, so
 * the tests that use it hold on to one instance. Two tests fork: one to drop privileges, one to
 * let a copy of this program update and restart itself.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/application.h"
#include "platform/json.h"
#include "platform/process_control.h"
#include "platform/update_service.h"
#include "update_test_support.h"

namespace vindra::platform {
namespace {

namespace fs = std::filesystem;
using update_test::LoopbackServer;
using update_test::MinisignKeyPair;
using update_test::read_file;
using update_test::ScratchDir;
using update_test::write_file;

// Fixed so that feeds, addresses and expected answers agree on any machine.
const UpdateTarget kTarget{"linux", "x86_64", "bin", "0.15.0"};
const std::string kFeedTemplate =
    "/api/public/desktop/{{target}}/updater.json?v={{current_version}}&a={{arch}}&b={{bundle_type}}";
// The template above as expanded for kTarget. The server is keyed by this path including the
// query, so a change to the template or the target has to be repeated here.
const std::string kFeedPath = "/api/public/desktop/linux-x86_64/updater.json?v=0.15.0&a=x86_64&b=bin";
// The builds are tiny scripts that differ only in the version they print; comparing file contents
// is enough to tell which one is installed.
const std::string kOldBuild = "#!/bin/sh\necho 0.15.0\n";
const std::string kNewBuild = "#!/bin/sh\necho 0.16.0\n";

// Says whether the package address and signature sit under "platforms" or directly in the feed.
enum class Shape { Platforms, TopLevel };

// Builds a feed whose notes and date match what offered() in the fixture expects, so these texts
// have to change together.
Json feed(const std::string& version, const std::string& url, const std::string& signature,
          Shape shape = Shape::Platforms) {
  Json body = {{"version", version}, {"notes", "Correções e melhorias."}, {"pub_date", "2025-04-02T12:00:00Z"}};
  if (shape == Shape::Platforms) {
    body["platforms"] = {{"linux-x86_64", {{"url", url}, {"signature", signature}}}};
  } else {
    body["url"] = url;
    body["signature"] = signature;
  }
  return body;
}

// Returns the folder it creates, which lets a key pair be built from it in an initializer.
fs::path new_folder(const fs::path& path) {
  fs::create_directory(path);
  return path;
}

// Sorted because directory iteration has no defined order. The tests use it to show that no
// temporary or kept package is left beside the executable.
std::vector<std::string> folder_entries(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Gives each test an installed build in "app", the release to be signed in "release", and a server
// that offers the same release bytes. A signature from signature() therefore matches the served
// package until a test replaces one of them.
class UpdateServiceTest : public testing::Test {
 protected:
  UpdateServiceTest() {
    fs::create_directory(scratch_ / "app");
    fs::create_directory(scratch_ / "release");
    write_file(executable(), kOldBuild);
    // The mode is set explicitly because later tests check that it survives the replacement.
    fs::permissions(executable(), fs::perms(0755));
    write_file(scratch_ / "release" / "vindra", kNewBuild);
    server_.set("/packages/vindra-0.16.0", {200, kNewBuild, ""});
  }

  fs::path executable() const { return scratch_ / "app" / "vindra"; }
  std::string package_url() const { return server_.origin() + "/packages/vindra-0.16.0"; }
  std::string signature(bool legacy = false) const { return key_.sign(scratch_ / "release" / "vindra", legacy); }
  // Replaces the previous feed answer, so a test can change what is offered while a service
  // exists.
  void publish(const Json& body) { server_.set(kFeedPath, {200, body.dump(), ""}); }

  // Returns a fresh copy with a working setup; tests alter their copy before handing it to a
  // service.
  UpdateConfig config() const {
    UpdateConfig c;
    c.active = true;
    c.endpoints = {server_.origin() + kFeedTemplate};
    c.public_key = key_.public_key_base64();
    c.target = kTarget;
    c.executable = executable().string();
    return c;
  }

  // The answer expected for the feed built by feed(). Its keys differ from the feed's own:
  // pub_date comes back as pubDate, and currentVersion comes from the target.
  Json offered(const std::string& version = "0.16.0") const {
    return {{"version", version},
            {"currentVersion", "0.15.0"},
            {"notes", "Correções e melhorias."},
            {"pubDate", "2025-04-02T12:00:00Z"}};
  }

  // Declared before key_, whose initializer creates a folder inside it.
  ScratchDir scratch_;
  MinisignKeyPair key_{new_folder(scratch_ / "keys")};
  LoopbackServer server_;
};

TEST_F(UpdateServiceTest, CheckAnswersTheOfferedRelease) {
  publish(feed("0.16.0", package_url(), signature()));
  UpdateService service(config());
  auto answer = service.check();
  ASSERT_TRUE(answer) << answer.error();
  EXPECT_EQ(*answer, offered());
  // A check makes exactly one request, for the feed; the package is not fetched.
  EXPECT_EQ(server_.requested(), std::vector<std::string>{kFeedPath});
  EXPECT_EQ(read_file(executable()), kOldBuild);

  // Notes and date are optional in the feed; the answer keeps both keys.
  server_.set(kFeedPath, {200, R"({"version":"1.0.0-rc.1","url":"https://x/y","signature":"s"})", ""});
  // "s" is not a valid signature, yet the release is still reported: signatures are examined when
  // downloading, not when checking.
  answer = service.check();
  ASSERT_TRUE(answer) << answer.error();
  EXPECT_EQ(*answer,
            (Json{{"version", "1.0.0-rc.1"}, {"currentVersion", "0.15.0"}, {"notes", nullptr}, {"pubDate", nullptr}}));
}

TEST_F(UpdateServiceTest, CheckAnswersNullWhenNothingNewerIsOffered) {
  // Covers the same version, an older one, and status 204, which means that there is no update and
  // needs no body.
  const std::vector<LoopbackServer::Answer> answers = {
      {200, feed("0.15.0", package_url(), "s").dump(), ""},
      {200, feed("0.14.9", package_url(), "s").dump(), ""},
      {204, "", ""},
  };
  UpdateService service(config());
  // One service answers all rounds, so each check has to read the feed again.
  for (const auto& answer : answers) {
    server_.set(kFeedPath, answer);
    auto checked = service.check();
    ASSERT_TRUE(checked) << checked.error();
    EXPECT_TRUE(checked->is_null()) << answer.body;
  }
}

TEST_F(UpdateServiceTest, CheckReportsWhyNoFeedWasRead) {
  struct Case {
    std::string name;
    // Edits an otherwise working configuration, so the case fails for the one reason it names.
    std::function<void(UpdateConfig&)> change;
    LoopbackServer::Answer answer;
    std::string error_prefix;
  };
  // The large body is 2097152 bytes, twice the limit of 1048576. Plain http is refused for another
  // host, but a loopback address gets as far as connecting, as the "nothing listening" case shows.
  const std::vector<Case> cases = {
      {"server error", [](UpdateConfig&) {}, {500, "boom", ""}, "O feed de atualizações respondeu com o status 500."},
      {"not found", [](UpdateConfig&) {}, {404, "", ""}, "O feed de atualizações respondeu com o status 404."},
      {"not JSON", [](UpdateConfig&) {}, {200, "<html>", ""}, "O feed de atualizações é inválido: não é JSON."},
      {"feed too large",
       [](UpdateConfig&) {},
       {200, std::string(2 * 1024 * 1024, ' '), ""},
       "Não foi possível consultar o feed de atualizações: a resposta passa de 1048576 bytes"},
      {"plain http to another host",
       [](UpdateConfig& c) { c.endpoints = {"http://updates.example/{{target}}.json"}; },
       {200, "{}", ""},
       "Não foi possível consultar o feed de atualizações: endereço não permitido (só https)"},
      {"redirect to plain http",
       [](UpdateConfig&) {},
       {302, "", "http://127.0.0.1:1/feed.json"},
       "Não foi possível consultar o feed de atualizações: "},
      {"nothing listening",
       [](UpdateConfig& c) { c.endpoints = {"http://127.0.0.1:1/feed.json"}; },
       {200, "{}", ""},
       "Não foi possível consultar o feed de atualizações: não foi possível conectar ao servidor"},
      {"turned off",
       [](UpdateConfig& c) { c.active = false; },
       {200, "{}", ""},
       "As atualizações automáticas não estão disponíveis nesta versão."},
      {"no address",
       [](UpdateConfig& c) { c.endpoints.clear(); },
       {200, "{}", ""},
       "Nenhum endereço de atualizações está configurado."},
  };
  for (const Case& c : cases) {
    server_.set(kFeedPath, c.answer);
    UpdateConfig changed = config();
    c.change(changed);
    auto checked = UpdateService(changed).check();
    ASSERT_FALSE(checked) << c.name;
    EXPECT_EQ(checked.error().rfind(c.error_prefix, 0), 0u) << c.name << ": " << checked.error();
  }
}

TEST_F(UpdateServiceTest, LaterAddressesAnswerWhenEarlierOnesFail) {
  publish(feed("0.16.0", package_url(), signature()));
  UpdateConfig c = config();
  // The first address answers 404 and the second refuses the connection, so both kinds of failure
  // have to move on to the next. The braced list is built before the assignment, so endpoints[0]
  // is still the working address when it is copied.
  c.endpoints = {server_.origin() + "/missing.json", "http://127.0.0.1:1/refused.json", c.endpoints[0]};
  auto checked = UpdateService(c).check();
  ASSERT_TRUE(checked) << checked.error();
  EXPECT_EQ((*checked)["version"], "0.16.0");
}

TEST_F(UpdateServiceTest, DownloadAndInstallReplacesTheExecutable) {
  struct Case {
    std::string name;
    bool legacy;
    bool base64;
    Shape shape;
  };
  // Four cases out of eight combinations, chosen so that each pairing of two settings occurs:
  // legacy with base64, legacy with shape, and base64 with shape.
  const std::vector<Case> cases = {
      {"prehashed, file text, platforms", false, false, Shape::Platforms},
      {"prehashed, base64, top level", false, true, Shape::TopLevel},
      {"legacy, base64, platforms", true, true, Shape::Platforms},
      {"legacy, file text, top level", true, false, Shape::TopLevel},
  };
  for (const Case& c : cases) {
    // The previous round left the new build in place; without this reset a failed install would go
    // unnoticed.
    write_file(executable(), kOldBuild);
    std::string text = signature(c.legacy);
    publish(feed("0.16.0", package_url(), c.base64 ? MinisignKeyPair::base64(text) : text, c.shape));
    auto installed = UpdateService(config()).download_and_install();
    ASSERT_TRUE(installed) << c.name << ": " << installed.error();
    EXPECT_EQ(*installed, offered()) << c.name;
    EXPECT_EQ(read_file(executable()), kNewBuild) << c.name;
    EXPECT_EQ(fs::status(executable()).permissions(), fs::perms(0755)) << c.name;
    // Only the executable may remain; a leftover download would show up as a second name.
    EXPECT_EQ(folder_entries(scratch_ / "app"), std::vector<std::string>{"vindra"}) << c.name;
  }
}

TEST_F(UpdateServiceTest, RefusedPackagesLeaveTheExecutableAlone) {
  std::string good = signature();
  // This key signs the genuine release, so the wrong key is the only reason to refuse it.
  MinisignKeyPair stranger{new_folder(scratch_ / "stranger")};
  std::string foreign = stranger.sign(scratch_ / "release" / "vindra", false);
  struct Case {
    std::string name;
    std::string url;
    std::string signature;
    LoopbackServer::Answer package;
    // Becomes max_package_bytes for the case.
    std::uint64_t cap;
    std::string error_prefix;
  };
  // Far above the 22 bytes of the new build and the 36 of the tampered one, so size matters only
  // in the case that lowers the limit to 8.
  const std::uint64_t cap = 1024;
  const std::vector<Case> cases = {
      {"tampered package",
       package_url(),
       good,
       {200, kNewBuild + "echo tampered\n", ""},
       cap,
       "A assinatura da atualização não confere com o pacote baixado."},
      {"signed by another key",
       package_url(),
       foreign,
       {200, kNewBuild, ""},
       cap,
       "A atualização foi assinada com outra chave"},
      {"malformed signature",
       package_url(),
       "assinatura",
       {200, kNewBuild, ""},
       cap,
       "A assinatura da atualização é inválida: "},
      {"larger than allowed",
       package_url(),
       good,
       {200, kNewBuild, ""},
       8,
       "Não foi possível baixar a atualização: a resposta passa de 8 bytes"},
      {"missing package",
       package_url(),
       good,
       {404, "no", ""},
       cap,
       "Não foi possível baixar a atualização: o servidor respondeu com o status 404"},
      {"empty answer",
       package_url(),
       good,
       {204, "", ""},
       cap,
       "Não foi possível baixar a atualização: o servidor respondeu com o status 204"},
      {"plain http to another host",
       "http://downloads.example/vindra",
       good,
       {200, kNewBuild, ""},
       cap,
       "Não foi possível baixar a atualização: endereço não permitido (só https)"},
      {"not a web address",
       "file:///bin/sh",
       good,
       {200, kNewBuild, ""},
       cap,
       "Não foi possível baixar a atualização: endereço não permitido (só https)"},
  };
  for (const Case& c : cases) {
    // Both answers are set in each round, because the previous case left its own package and feed
    // on the server.
    server_.set("/packages/vindra-0.16.0", c.package);
    publish(feed("0.16.0", c.url, c.signature));
    UpdateConfig limited = config();
    limited.max_package_bytes = c.cap;
    UpdateService service(limited);
    // Both entry points have to refuse the package in the same way; the one service also shows
    // that a first failure does not change the second result.
    for (bool download_only : {false, true}) {
      auto result = download_only ? service.download() : service.download_and_install();
      ASSERT_FALSE(result) << c.name;
      EXPECT_EQ(result.error().rfind(c.error_prefix, 0), 0u) << c.name << ": " << result.error();
      EXPECT_EQ(read_file(executable()), kOldBuild) << c.name;
      EXPECT_EQ(folder_entries(scratch_ / "app"), std::vector<std::string>{"vindra"}) << c.name;
    }
    // A refused package must not be kept, so there is nothing for install() to pick up.
    auto install = service.install();
    ASSERT_FALSE(install) << c.name;
    EXPECT_EQ(install.error(), "Nenhuma atualização foi baixada para instalar.");
  }
}

TEST_F(UpdateServiceTest, DownloadKeepsThePackageUntilInstall) {
  publish(feed("0.16.0", package_url(), signature()));
  UpdateService service(config());

  auto downloaded = service.download();
  ASSERT_TRUE(downloaded) << downloaded.error();
  EXPECT_EQ(*downloaded, offered());
  // Downloading alone must not touch the installed build.
  EXPECT_EQ(read_file(executable()), kOldBuild);
  EXPECT_EQ(folder_entries(scratch_ / "app").size(), 2u);  // the executable and the kept package

  auto installed = service.install();
  ASSERT_TRUE(installed) << installed.error();
  EXPECT_EQ(*installed, offered());
  EXPECT_EQ(read_file(executable()), kNewBuild);
  EXPECT_EQ(fs::status(executable()).permissions(), fs::perms(0755));
  EXPECT_EQ(folder_entries(scratch_ / "app"), std::vector<std::string>{"vindra"});

  // Installing uses up the kept package, so a second call finds none.
  auto again = service.install();
  ASSERT_FALSE(again);
  EXPECT_EQ(again.error(), "Nenhuma atualização foi baixada para instalar.");

  // A kept package goes when the process ends, and when the feed stops offering it.
  write_file(executable(), kOldBuild);
  ASSERT_TRUE(service.download());
  service.discard_download();
  EXPECT_EQ(folder_entries(scratch_ / "app"), std::vector<std::string>{"vindra"});
  ASSERT_TRUE(service.download());
  // 0.15.0 equals the running version, so the next download succeeds with null and also removes
  // the package kept just before.
  publish(feed("0.15.0", package_url(), signature()));
  auto nothing = service.download();
  ASSERT_TRUE(nothing) << nothing.error();
  EXPECT_TRUE(nothing->is_null());
  EXPECT_EQ(folder_entries(scratch_ / "app"), std::vector<std::string>{"vindra"});
  EXPECT_FALSE(service.install());
  EXPECT_EQ(read_file(executable()), kOldBuild);
}

// Run in a child without the right to write the executable's folder.
TEST_F(UpdateServiceTest, ReportsAFolderItCannotWrite) {
  publish(feed("0.16.0", package_url(), signature()));
  // Taken before the fork, so that the child needs nothing but this copy to run the update.
  const UpdateConfig unprivileged = config();
  // Removes the write permission for the owner as well, which stops the replacement but still lets
  // the folder be read.
  fs::permissions(scratch_ / "app", fs::perms(0555));
  int pipe_fds[2];
  ASSERT_EQ(::pipe(pipe_fds), 0);
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  // The child leaves through _exit, so it does not run the destructors and exit handlers that
  // belong to the parent's test. The group is changed before the user, because once root is given
  // up the group can no longer be changed. Exit code 2 means that the privileges could not be
  // dropped.
  if (pid == 0) {
    ::close(pipe_fds[0]);
    // Root writes anywhere; an unprivileged user does not.
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(2);
    // The outcome goes back through the pipe as text, since a failed expectation in the child
    // would not be counted in the parent.
    auto result = UpdateService(unprivileged).download_and_install();
    std::string text = result ? "installed" : result.error();
    ssize_t ignored = ::write(pipe_fds[1], text.data(), text.size());
    (void)ignored;
    ::_exit(0);
  }
  ::close(pipe_fds[1]);
  // The parent has closed its own write end by now; otherwise read() would keep waiting for more
  // data after the child had exited.
  std::string text;
  char buffer[512];
  for (ssize_t n; (n = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0;)
    text.append(buffer, static_cast<std::size_t>(n));
  ::close(pipe_fds[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  // Restored before the remaining assertions, which may leave the test early, so that the folder's
  // contents can be deleted again.
  fs::permissions(scratch_ / "app", fs::perms(0755));
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // The message has to name the folder, so the prefix is built from the scratch path of this run.
  const std::string prefix = "A atualização não pode ser instalada neste local (" + (scratch_ / "app").string() + "): ";
  EXPECT_EQ(text.rfind(prefix, 0), 0u) << text;
  EXPECT_EQ(read_file(executable()), kOldBuild);
}

// The whole road in a copy of this test program: it asks a feed, installs
// the release over itself, and restarts through process control; the
// restarted process must be the new release, with the original arguments
// except "--autostart".
constexpr const char* kChildEndpoint = "VINDRA_UPDATE_TEST_ENDPOINT";
// The settings travel in the environment, which leaves the command line free for the arguments
// that are compared at the end.
constexpr const char* kChildKey = "VINDRA_UPDATE_TEST_KEY";
// Read by the installed script, not by the updating child: the variable is inherited across the
// restart and names the file for the arguments.
constexpr const char* kChildMarker = "VINDRA_UPDATE_TEST_MARKER";

// Does not return to the test. Each failure ends with its own exit code, 3 for the setup, 4 for
// the update and 5 for the restart, so the parent's assertion shows which step went wrong.
[[noreturn]] void run_as_updating_child() {
  // A test body does not receive argv, so the full command line is read from /proc, where each
  // argument ends with a null byte.
  std::ifstream cmdline("/proc/self/cmdline", std::ios::binary);
  std::vector<std::string> args;
  for (std::string arg; std::getline(cmdline, arg, '\0');) args.push_back(arg);
  std::vector<char*> argv;
  // These pointers lead into the strings of args, which must not be changed or resized from here
  // on.
  for (auto& arg : args) argv.push_back(arg.data());
  Application app(static_cast<int>(argv.size()), argv.data());
  ProcessControl process;
  if (!process.initialize(app)) ::_exit(3);
  UpdateConfig config;
  config.active = true;
  config.endpoints = {std::getenv(kChildEndpoint)};
  config.public_key = std::getenv(kChildKey);
  config.target = kTarget;
  // The path of the running copy itself, so the install replaces the file that this process was
  // started from.
  config.executable = current_executable_path().value();
  auto installed = UpdateService(config).download_and_install();
  // A null answer counts as success for the service, but here it means that the feed offered
  // nothing and the test cannot go on.
  if (!installed || installed->is_null()) {
    std::fprintf(stderr, "update failed: %s\n", installed ? "nothing offered" : installed.error().c_str());
    ::_exit(4);
  }
  // A restart that works does not come back, so the lines below run only after a failure.
  Status restarted = process.restart();
  std::fprintf(stderr, "restart failed: %s\n", restarted ? "" : restarted.error().c_str());
  ::_exit(5);
}

TEST(UpdateEndToEnd, InstalledReleaseRunsAfterRestart) {
  // The copied program runs this same test; the variable tells it to act as the updating child. It
  // comes before the display check, so the child cannot end as a skipped test, whose exit code 0
  // would look like success.
  if (std::getenv(kChildEndpoint)) run_as_updating_child();
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "the application needs a display";

  ScratchDir scratch;
  fs::create_directory(scratch / "app");
  MinisignKeyPair key(new_folder(scratch / "keys"));
  LoopbackServer server;
  const fs::path copy = scratch / "app" / "vindra";
  // The copy is what gets overwritten, so the real test program stays intact.
  fs::copy_file(current_executable_path().value(), copy);
  fs::permissions(copy, fs::perms(0755));

  // The script writes each of its arguments on a line of its own to the file named by the marker
  // variable. "$@" leaves out the program path, so only the arguments appear.
  const std::string release = "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$" + std::string(kChildMarker) + "\"\n";
  write_file(scratch / "release", release);
  server.set("/vindra-0.16.0", {200, release, ""});
  // This path is the child's endpoint with {{target}} expanded to linux-x86_64.
  server.set(
      "/feed/linux-x86_64.json",
      {200, feed("0.16.0", server.origin() + "/vindra-0.16.0", key.sign(scratch / "release", false)).dump(), ""});

  // Keeps the copy from running the other tests. It is also an ordinary argument that has to
  // survive the restart.
  const std::string filter = "--gtest_filter=UpdateEndToEnd.InstalledReleaseRunsAfterRestart";
  const fs::path marker = scratch / "arguments";
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  // execl returns only when it fails, and then 127 ends the child with a code that its own steps
  // do not use.
  if (pid == 0) {
    ::setenv(kChildEndpoint, (server.origin() + "/feed/{{target}}.json").c_str(), 1);
    ::setenv(kChildKey, key.public_key_base64().c_str(), 1);
    ::setenv(kChildMarker, marker.c_str(), 1);
    ::execl(copy.c_str(), copy.c_str(), filter.c_str(), "--autostart", "--keep-me", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  // Zero can come only from the script, because the updating child itself ends with 3, 4 or 5.
  ASSERT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(read_file(copy), release);
  // The filter and --keep-me arrive in their old order, one per line; --autostart was passed
  // between them and must be gone.
  EXPECT_EQ(read_file(marker), filter + "\n--keep-me\n");
  EXPECT_EQ(fs::status(copy).permissions(), fs::perms(0755));
}

}  // namespace
}  // namespace vindra::platform
