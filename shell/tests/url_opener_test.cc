/*
 * Checks which addresses count as external, which ones a window may navigate to, and what error
 * comes back when opening fails. The two predicates are not opposites: data:text/html,hi is
 * neither external nor allowed to stay.
 */
#include "platform/url_opener.h"

#include <gtest/gtest.h>

namespace vindra::platform {
namespace {

TEST(UrlOpenerTest, OnlyHttpHttpsMailtoAndTelAreExternal) {
  struct Case {
    const char* url;
    bool external;
  };
  // The scheme is matched whole, in either case, from the first character up to its colon. So
  // "httpsx:", a leading space and a bare "https" fail, while "http:relative-but-http" passes
  // without any slashes.
  const Case cases[] = {
      {"https://example.com/a?b=c", true},
      {"http://127.0.0.1:5000/", true},
      {"HTTPS://EXAMPLE.COM", true},
      {"mailto:someone@example.com", true},
      {"MailTo:someone@example.com", true},
      {"tel:+5511999999999", true},
      {"http:relative-but-http", true},
      {"javascript:alert(1)", false},
      {"file:///etc/passwd", false},
      {"vindra://localhost/index.html", false},
      {"data:text/html,hi", false},
      {"ftp://example.com", false},
      {"httpsx://example.com", false},
      {"https", false},
      {"/docs/https://example.com", false},
      {"./mailto:x", false},
      {" https://example.com", false},
      {"1http://example.com", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_external_scheme(c.url), c.external) << c.url;
}

TEST(UrlOpenerTest, NavigationsStayOnTheApplicationsOrigin) {
  struct Case {
    const char* uri;
    bool allowed;
  };
  const Case cases[] = {
      {"vindra://localhost/index.html", true},
      {"vindra://localhost/workspaces/1/documents/2", true},
      {"vindra://localhost", true},
      {"blob:vindra://localhost/8c1f6a3e-1b1f-4d7e-9a55-0e0c9f1d2a3b", true},
      {"about:blank", true},
      {"about:srcdoc", true},
      {"vindra://localhost.example.com/index.html", false},
      {"vindra://localhost@example.com/", false},
      {"vindra://other/index.html", false},
      {"blob:https://example.com/8c1f6a3e", false},
      {"https://example.com/", false},
      {"data:text/html,hi", false},
      {"about:config", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(stays_in_app(c.uri), c.allowed) << c.uri;
}

TEST(UrlOpenerTest, OpenExternalRefusesOtherSchemes) {
  UrlOpener opener;
  auto opened = opener.open_external("file:///etc/passwd");
  ASSERT_FALSE(opened);
  // The message carries the refused address in full.
  EXPECT_EQ(opened.error(), "Endereço não permitido: file:///etc/passwd");
}

TEST(UrlOpenerTest, OpenPassesOnTheDesktopsOwnError) {
  UrlOpener opener;
  // A scheme made up for the test, so that no program should handle it. The wording of the error
  // is the desktop's, hence only its presence is checked.
  auto opened = opener.open("x-vindra-test-no-handler:anything");
  ASSERT_FALSE(opened);
  EXPECT_FALSE(opened.error().empty());
}

}  // namespace
}  // namespace vindra::platform
