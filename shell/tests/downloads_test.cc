/*
 * Checks how a downloaded file gets its name and its place on disk. A suggested name is first cut
 * down to a plain file name, then a number is put before its extension when the name is taken, and
 * reserving a path tries such names in the target folder until one is free. The first two steps
 * are tested on strings alone, the last against real folders.
 */
#include "platform/downloads.h"

#include <gtest/gtest.h>

#include "test_files.h"

namespace vindra::platform {
namespace {

using test::TempDir;

TEST(DownloadsTest, NumbersANameBeforeItsExtension) {
  struct Case {
    const char* name;
    int n;
    const char* expected;
  };
  // Number 0 leaves the name as it is. Compound endings such as .vindra.json, .library.json and
  // .tar.gz stay whole, but in "relatorio.2024.json" only .json counts, so the number follows
  // 2024. A leading dot starts no extension: ".config" becomes ".config (1)".
  const Case cases[] = {
      {"notas.html", 0, "notas.html"},
      {"notas.html", 2, "notas (2).html"},
      {"minha-pagina.vindra.json", 1, "minha-pagina (1).vindra.json"},
      {"biblioteca-1.0.library.json", 1, "biblioteca-1.0 (1).library.json"},
      {"copia.tar.gz", 3, "copia (3).tar.gz"},
      {"quadro.json", 1, "quadro (1).json"},
      {"relatorio.2024.json", 1, "relatorio.2024 (1).json"},
      {"LEIA-ME", 1, "LEIA-ME (1)"},
      {".config", 1, ".config (1)"},
      {"vindra.JSON", 1, "vindra (1).JSON"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(numbered_file_name(c.name, c.n), c.expected);
  }
}

// The folders in a suggested name are dropped, so it cannot lead out of the download folder. When
// nothing usable is left, as with "..", the name is "download".
TEST(DownloadsTest, KeepsOnlyTheLastPartOfASuggestedName) {
  EXPECT_EQ(download_file_name("notas.html"), "notas.html");
  EXPECT_EQ(download_file_name("../../.bashrc"), ".bashrc");
  EXPECT_EQ(download_file_name("pasta/outra/quadro.json"), "quadro.json");
  EXPECT_EQ(download_file_name(""), "download");
  EXPECT_EQ(download_file_name(".."), "download");
  EXPECT_EQ(download_file_name("/"), "download");
}

TEST(DownloadsTest, NeverReservesANameAlreadyTaken) {
  TempDir dir;
  const auto folder = dir / "Baixados";
  test::write_text(folder / "notas.html", "antes");
  test::write_text(folder / "notas (1).html", "também");

  Result<std::filesystem::path> first = reserve_download_path(folder, "notas.html");
  ASSERT_TRUE(first) << first.error();
  EXPECT_EQ(*first, folder / "notas (2).html");
  // Nothing was written to the first path, yet the second call moves on to (3). Reserving must
  // therefore occupy the name itself, or two downloads begun together would share one file.
  Result<std::filesystem::path> second = reserve_download_path(folder, "notas.html");
  ASSERT_TRUE(second) << second.error();
  EXPECT_EQ(*second, folder / "notas (3).html");
  EXPECT_EQ(test::read_text(folder / "notas.html"), "antes");
  EXPECT_EQ(test::read_text(folder / "notas (1).html"), "também");
}

TEST(DownloadsTest, MakesTheFolderAndSaysWhyItCannot) {
  TempDir dir;
  Result<std::filesystem::path> made = reserve_download_path(dir / "a" / "b", "x.json");
  ASSERT_TRUE(made) << made.error();
  EXPECT_EQ(*made, dir / "a" / "b" / "x.json");

  test::write_text(dir / "arquivo", "não é uma pasta");
  Result<std::filesystem::path> refused = reserve_download_path(dir / "arquivo", "x.json");
  ASSERT_FALSE(refused);
  // The message has to name the path that is in the way, not merely say that it failed.
  EXPECT_NE(refused.error().find("arquivo"), std::string::npos);
}

}  // namespace
}  // namespace vindra::platform
