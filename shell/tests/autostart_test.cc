/*
 * Checks how an Autostart object turns starting at login on and off by writing, reading and
 * deleting one desktop entry, and how the program path is quoted in that entry. Tests that use the
 * object point XDG_CONFIG_HOME at a temporary directory and then call initialize_for, after which
 * entry_path names a file below it. The file holds the on or off state, so tests also write it by
 * hand and ask is_enabled what it makes of it. One test hands the generated Exec line to GLib's
 * own loader instead of comparing text.
 */
#include "platform/autostart.h"

#include <gio/gdesktopappinfo.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "platform/gobject.h"
#include "platform/process_control.h"
#include "test_files.h"

namespace vindra::platform {
namespace {

using test::read_text;
using test::ScopedEnv;
using test::TempDir;

namespace fs = std::filesystem;

TEST(AutostartTest, QuotesExecArgumentsForTheDesktopEntry) {
  struct Case {
    std::string argument;
    std::string written;
  };
  // Two layers of escaping apply in turn. The first quotes the argument and puts a backslash
  // before a quote, dollar, backtick or backslash; the second doubles each backslash for the key
  // file. So $HOME becomes "\$HOME" and then "\\$HOME", and one backslash ends up as four. A
  // newline or tab passes through the second layer alone and is written with a single backslash. A
  // percent sign is doubled because it starts a field code, but does not call for quotes by
  // itself. An empty argument needs quotes, or it would vanish from the line.
  const Case cases[] = {
      {"--autostart", "--autostart"},
      {"/opt/vindra/vindra", "/opt/vindra/vindra"},
      {"", R"("")"},
      {"/opt/My Apps/vindra", R"("/opt/My Apps/vindra")"},
      {R"(say "hi")", R"("say \\"hi\\"")"},
      {"$HOME", R"("\\$HOME")"},
      {"a`b`", R"("a\\`b\\`")"},
      {R"(C:\dir)", R"("C:\\\\dir")"},
      {"50%", "50%%"},
      {"50% off", R"("50%% off")"},
      {"it's", R"("it's")"},
      {"a;b", R"("a;b")"},
      {"line\nbreak", R"("line\nbreak")"},
      {"tab\there", R"("tab\there")"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(quote_exec_argument(c.argument), c.written) << "argument: " << c.argument;
  }
}

TEST(AutostartTest, EnableWritesTheEntryAndDisableRemovesIt) {
  TempDir temp;
  ScopedEnv config_home("XDG_CONFIG_HOME", temp.path().string());
  Autostart autostart("Vindra", {"--autostart"});
  ASSERT_TRUE(autostart.initialize_for("app.vindra.test"));
  fs::path entry = temp.path() / "autostart" / "app.vindra.test.desktop";
  EXPECT_EQ(autostart.entry_path(), entry.string());

  auto enabled = autostart.is_enabled();
  ASSERT_TRUE(enabled);
  // A missing file, even in a missing directory, means off and is not an error.
  EXPECT_FALSE(*enabled);
  EXPECT_TRUE(autostart.disable());  // nothing to remove is fine

  // The autostart directory does not exist at this point, so enable() has to create it as well as
  // the file.
  ASSERT_TRUE(autostart.enable());
  auto executable = current_executable_path();
  ASSERT_TRUE(executable);
  // The whole file is compared, so key order and the final newline count too. The program is the
  // running test binary, and its path goes through quote_exec_argument because a build directory
  // may hold spaces or other special characters.
  EXPECT_EQ(read_text(entry),
            "[Desktop Entry]\n"
            "Type=Application\n"
            "Name=Vindra\n"
            "Exec=" +
                quote_exec_argument(*executable) +
                " --autostart\n"
                "X-GNOME-Autostart-enabled=true\n");
  enabled = autostart.is_enabled();
  ASSERT_TRUE(enabled);
  EXPECT_TRUE(*enabled);

  ASSERT_TRUE(autostart.disable());
  EXPECT_FALSE(fs::exists(entry));
  enabled = autostart.is_enabled();
  ASSERT_TRUE(enabled);
  EXPECT_FALSE(*enabled);
}

TEST(AutostartTest, AHiddenEntryCountsAsOff) {
  struct Case {
    const char* name;
    const char* entry;
    bool enabled;
  };
  // An entry is on when it parses, has the main group, and that group sets neither Hidden to true
  // nor the GNOME key to false. A Hidden key in another group does not count. Text that is not a
  // key file is answered as off, not as a failure.
  const Case cases[] = {
      {"hidden", "[Desktop Entry]\nType=Application\nHidden=true\n", false},
      {"hidden with spaces", "[Desktop Entry]\nHidden = true\n", false},
      {"hidden false", "[Desktop Entry]\nHidden=false\n", true},
      {"hidden in another group", "[Desktop Entry]\nType=Application\n[Desktop Action x]\nHidden=true\n", true},
      {"turned off for GNOME", "[Desktop Entry]\nType=Application\nX-GNOME-Autostart-enabled=false\n", false},
      {"turned on for GNOME", "[Desktop Entry]\nType=Application\nX-GNOME-Autostart-enabled=true\n", true},
      {"not a key file", "Exec=/opt/vindra/vindra\n", false},
      {"no main group", "[Desktop Action x]\nExec=/opt/vindra/vindra\n", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir temp;
    // All cases run in one process with different directories, so the path has to follow the
    // variable's present value; one remembered from the first case would send later cases to the
    // wrong directory.
    ScopedEnv config_home("XDG_CONFIG_HOME", temp.path().string());
    Autostart autostart("Vindra", {"--autostart"});
    ASSERT_TRUE(autostart.initialize_for("app.vindra.test"));
    fs::create_directories(temp.path() / "autostart");
    // The temporary stream closes at the end of the statement, so the text is on disk before
    // is_enabled() reads it.
    std::ofstream(autostart.entry_path()) << c.entry;
    auto enabled = autostart.is_enabled();
    ASSERT_TRUE(enabled);
    EXPECT_EQ(*enabled, c.enabled);
  }
}

TEST(AutostartTest, EnablingATurnedOffEntryWritesAFreshOne) {
  TempDir temp;
  ScopedEnv config_home("XDG_CONFIG_HOME", temp.path().string());
  Autostart autostart("Vindra", {"--autostart"});
  ASSERT_TRUE(autostart.initialize_for("app.vindra.test"));
  fs::create_directories(temp.path() / "autostart");
  std::ofstream(autostart.entry_path()) << "[Desktop Entry]\nExec=old\nX-GNOME-Autostart-enabled=false\n";
  ASSERT_FALSE(*autostart.is_enabled());
  // enable() replaces the file as a whole instead of editing the switch, so the stale Exec value
  // goes away together with the false flag.
  ASSERT_TRUE(autostart.enable());
  EXPECT_TRUE(*autostart.is_enabled());
  EXPECT_EQ(read_text(autostart.entry_path()).find("old"), std::string::npos);
}

TEST(AutostartTest, GLibLoadsTheEntryOfAnExecutableWithAPercentInItsPath) {
  TempDir temp;
  // The folder names try a plain path, a percent sign together with a space that forces quotes,
  // and a percent sign followed by a letter, which would read as a field code if it were not
  // doubled.
  for (const std::string folder : {"plain", "50% off", "a%b"}) {
    SCOPED_TRACE(folder);
    const fs::path program = temp.path() / folder / "vindra";
    fs::create_directories(program.parent_path());
    // The loader looks the program up, so a real executable has to stand at the path that the Exec
    // line names.
    fs::copy_file("/bin/true", program);
    const fs::path entry = temp.path() / (folder + ".desktop");
    std::ofstream(entry) << "[Desktop Entry]\nType=Application\nName=Vindra\nExec="
                         << exec_line(program.string(), {"--autostart"}) << "\n";
    // The loader refuses an entry whose program it cannot find.
    auto info = GRef<GDesktopAppInfo>::adopt(g_desktop_app_info_new_from_filename(entry.c_str()));
    EXPECT_TRUE(info);
  }
}

TEST(AutostartTest, ErrorsCarryTheSystemText) {
  TempDir temp;
  ScopedEnv config_home("XDG_CONFIG_HOME", temp.path().string());
  // A regular file takes the directory's name, so any path below it fails as "not a directory".
  // Unlike a missing entry, which is_enabled() and disable() accept, this is reported as an error
  // by all three calls, each with its own opening and the same cause.
  std::ofstream(temp.path() / "autostart") << "a file where the directory belongs";
  Autostart autostart("Vindra", {"--autostart"});
  ASSERT_TRUE(autostart.initialize_for("app.vindra.test"));

  auto enabled = autostart.is_enabled();
  ASSERT_FALSE(enabled);
  EXPECT_EQ(enabled.error(), "Não foi possível consultar o início automático: há um arquivo no lugar de uma pasta.");
  auto written = autostart.enable();
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error(), "Não foi possível ativar o início automático: há um arquivo no lugar de uma pasta.");
  auto removed = autostart.disable();
  ASSERT_FALSE(removed);
  EXPECT_EQ(removed.error(), "Não foi possível desativar o início automático: há um arquivo no lugar de uma pasta.");
}

}  // namespace
}  // namespace vindra::platform
