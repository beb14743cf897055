#include "platform/autostart.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "platform/process_control.h"
#include "test_files.h"

namespace vindra::platform {
namespace {

using test::ScopedEnv;
using test::TempDir;
using test::read_text;

namespace fs = std::filesystem;

TEST(AutostartTest, QuotesExecArgumentsForTheDesktopEntry) {
  struct Case {
    std::string argument;
    std::string written;
  };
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
  EXPECT_FALSE(*enabled);
  EXPECT_TRUE(autostart.disable());  // nothing to remove is fine

  ASSERT_TRUE(autostart.enable());
  auto executable = current_executable_path();
  ASSERT_TRUE(executable);
  EXPECT_EQ(read_text(entry), "[Desktop Entry]\n"
                              "Type=Application\n"
                              "Name=Vindra\n"
                              "Exec=" + quote_exec_argument(*executable) + " --autostart\n"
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
  const Case cases[] = {
      {"hidden", "[Desktop Entry]\nType=Application\nHidden=true\n", false},
      {"hidden with spaces", "[Desktop Entry]\nHidden = true\n", false},
      {"hidden false", "[Desktop Entry]\nHidden=false\n", true},
      {"hidden in another group", "[Desktop Entry]\nType=Application\n[Desktop Action x]\nHidden=true\n", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir temp;
    ScopedEnv config_home("XDG_CONFIG_HOME", temp.path().string());
    Autostart autostart("Vindra", {"--autostart"});
    ASSERT_TRUE(autostart.initialize_for("app.vindra.test"));
    fs::create_directories(temp.path() / "autostart");
    std::ofstream(autostart.entry_path()) << c.entry;
    auto enabled = autostart.is_enabled();
    ASSERT_TRUE(enabled);
    EXPECT_EQ(*enabled, c.enabled);
  }
}

TEST(AutostartTest, ErrorsCarryTheSystemText) {
  TempDir temp;
  ScopedEnv config_home("XDG_CONFIG_HOME", temp.path().string());
  std::ofstream(temp.path() / "autostart") << "a file where the directory belongs";
  Autostart autostart("Vindra", {"--autostart"});
  ASSERT_TRUE(autostart.initialize_for("app.vindra.test"));

  auto enabled = autostart.is_enabled();
  ASSERT_FALSE(enabled);
  EXPECT_EQ(enabled.error(), "Not a directory");
  auto written = autostart.enable();
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error(), "Not a directory");
  auto removed = autostart.disable();
  ASSERT_FALSE(removed);
  EXPECT_EQ(removed.error(), "Not a directory");
}

}  // namespace
}  // namespace vindra::platform
