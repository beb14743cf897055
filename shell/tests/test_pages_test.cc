/*
 * Checks how answer_test_page maps a request path to a file, using temporary folders on disk. A
 * path outside the prefix gets no answer at all, a missing file gets 404, and a path that could
 * climb out of the folder gets 400, so a caller can tell the cases apart.
 */
#include "platform/test_pages.h"

#include <gtest/gtest.h>

#include "test_files.h"

namespace vindra::platform {
namespace {

TEST(TestPagesTest, AnswersFilesOfTheFolderUnderThePrefixOnly) {
  test::TempDir folder;
  test::write_text(folder / "probe/index.html", "<probe>");
  test::write_text(folder / "probe/probe.js", "run()");
  ApplicationManifest manifest;
  manifest.security_policy = {{"default-src", "'self'"}};

  EXPECT_FALSE(answer_test_page(manifest, folder.path(), "/index.html"));
  // The extra "x" shows that the prefix has to end at a slash, not merely share its first
  // characters.
  EXPECT_FALSE(answer_test_page(manifest, folder.path(), "/__automationx/probe/index.html"));

  auto page = answer_test_page(manifest, folder.path(), "/__automation/probe/index.html");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
  EXPECT_EQ(page->body, "<probe>");
  EXPECT_EQ(page->content_type, "text/html");
  // The manifest sets only default-src; the script-src part is added for the page.
  EXPECT_EQ(page->security_policy, "default-src 'self'; script-src 'self'");

  auto script = answer_test_page(manifest, folder.path(), "/__automation/probe/probe.js");
  ASSERT_TRUE(script);
  EXPECT_EQ(script->body, "run()");
  EXPECT_FALSE(script->security_policy);

  EXPECT_EQ(answer_test_page(manifest, folder.path(), "/__automation/probe/missing.js")->status, 404);
}

TEST(TestPagesTest, RefusesPathsThatWouldLeaveTheFolder) {
  test::TempDir root;
  std::filesystem::create_directories(root / "pages");
  // This file really exists one level above the served folder, so a path that escaped would find
  // it.
  test::write_text(root / "secret.txt", "secret");
  ApplicationManifest manifest;
  for (const char* path :
       {"/__automation/../secret.txt", "/__automation/%2e%2e/secret.txt", "/__automation/a/../../secret.txt",
        "/__automation/", "/__automation//etc/passwd", "/__automation/a%5c..%5csecret.txt"}) {
    auto answer = answer_test_page(manifest, root / "pages", path);
    ASSERT_TRUE(answer) << path;
    EXPECT_EQ(answer->status, 400) << path;
  }
}

}  // namespace
}  // namespace vindra::platform
