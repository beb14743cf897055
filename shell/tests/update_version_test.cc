/*
 * Checks how semantic versions are parsed, ordered and compared for equality. The ordering tests
 * go through one helper that reports a refused text as a failure; the parsing test calls parse
 * itself, since refusal is what it looks for.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/update_version.h"

namespace vindra::platform {
namespace {

SemanticVersion version(const std::string& text) {
  // A text that does not parse fails the test without ending it: a default version takes its place
  // and the loop goes on.
  auto parsed = SemanticVersion::parse(text);
  EXPECT_TRUE(parsed) << text;
  return parsed.value_or(SemanticVersion());
}

// Each list is in strictly increasing precedence.
TEST(SemanticVersionOrder, AscendingChains) {
  // Numeric identifiers rank by value and below textual ones, so 2 comes before 10, and a number
  // too long for 64 bits still comes before "a". A lone "-" counts as text, which puts alpha.-
  // after alpha.10.
  const std::vector<std::vector<std::string>> chains = {
      {"1.0.0-alpha", "1.0.0-alpha.1", "1.0.0-alpha.beta", "1.0.0-beta", "1.0.0-beta.2", "1.0.0-beta.11", "1.0.0-rc.1",
       "1.0.0"},
      {"0.9.9", "0.15.0", "0.16.0-beta.1", "0.16.0", "1.0.0", "1.9.0", "1.10.0", "2.0.0"},
      {"1.0.0-2", "1.0.0-10", "1.0.0-99999999999999999999999", "1.0.0-a", "1.0.0-a-b", "1.0.0-b"},
      {"1.0.0-alpha.9", "1.0.0-alpha.10", "1.0.0-alpha.-"},
  };
  for (const auto& chain : chains) {
    for (std::size_t i = 0; i + 1 < chain.size(); ++i) {
      EXPECT_LT(version(chain[i]), version(chain[i + 1])) << chain[i] << " < " << chain[i + 1];
      EXPECT_GT(version(chain[i + 1]), version(chain[i])) << chain[i + 1] << " > " << chain[i];
    }
  }
}

TEST(SemanticVersionOrder, BuildMetadataIsIgnored) {
  const std::vector<std::pair<std::string, std::string>> equal = {
      {"1.0.0+20130313144700", "1.0.0"},
      {"1.0.0-beta+exp.sha.5114f85", "1.0.0-beta"},
      {"1.0.0+a-b", "1.0.0+c"},
  };
  for (const auto& [a, b] : equal) EXPECT_EQ(version(a), version(b)) << a << " == " << b;
}

TEST(SemanticVersionParse, RefusesWhatIsNotASemanticVersion) {
  for (const char* text :
       {"", "1", "1.0", "1.0.0.0", "v1.0.0", "01.0.0", "1.00.0", "1.0.0-", "1.0.0+", "1.0.0-01", "1.0.0-a..b",
        "1.0.0-a_b", "1.0.0 ", " 1.0.0", "1.0.0-é", "-1.0.0", "1.-1.0", "18446744073709551616.0.0", "1.0.0+a..b"}) {
    EXPECT_FALSE(SemanticVersion::parse(text)) << '"' << text << '"';
  }
  // The first number of the second entry is the largest that fits 64 bits; one more is refused
  // above. A leading zero is accepted in 0a, which is text, and in build metadata.
  for (const char* text : {"0.0.0", "18446744073709551615.0.0", "1.0.0-0", "1.0.0-0a", "1.0.0-x.7.z.92", "1.0.0+001",
                           "1.0.0-rc.1+build.1"}) {
    EXPECT_TRUE(SemanticVersion::parse(text)) << '"' << text << '"';
  }
}

}  // namespace
}  // namespace vindra::platform
