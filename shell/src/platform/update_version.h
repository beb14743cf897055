#pragma once
// Semantic versions (MAJOR.MINOR.PATCH, optional pre-release and build
// metadata) and their precedence, used to decide whether a release is newer.

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vindra::platform {

class SemanticVersion {
 public:
  // Nothing when `text` is not a valid semantic version.
  static std::optional<SemanticVersion> parse(std::string_view text);

  // Precedence: build metadata is ignored; a pre-release sorts before its
  // release; pre-release identifiers compare one by one, numbers numerically
  // and below words, and a shorter list that is a prefix sorts first.
  std::strong_ordering operator<=>(const SemanticVersion& other) const;
  bool operator==(const SemanticVersion& other) const { return (*this <=> other) == 0; }

 private:
  std::uint64_t major_ = 0;
  std::uint64_t minor_ = 0;
  std::uint64_t patch_ = 0;
  std::vector<std::string> pre_release_;
};

}  // namespace vindra::platform
