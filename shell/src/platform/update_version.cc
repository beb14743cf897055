/*
 * Parses version text into three numbers and a list of pre-release identifiers, and orders two
 * such values. Parsing works from the outside in: it cuts off build metadata, then the
 * pre-release, and splits what is left into the core numbers; one malformed piece rejects the
 * whole text. Build metadata is checked but not stored, so the comparison cannot see it. The
 * comparison in turn relies on parsing having refused leading zeros in numeric identifiers.
 */
#include "platform/update_version.h"

#include <algorithm>

namespace vindra::platform {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_identifier_char(char c) { return is_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-'; }
bool all_digits(std::string_view text) { return std::all_of(text.begin(), text.end(), is_digit); }

// A numeric core part: digits only, no leading zero, fits 64 bits.
std::optional<std::uint64_t> parse_number(std::string_view text) {
  if (text.empty() || !all_digits(text) || (text.size() > 1 && text[0] == '0')) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : text) {
    std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
    // Checked before multiplying, since the sum would wrap silently. With 1844674407370955161 read
    // so far, a final 5 gives exactly UINT64_MAX and passes; a final 6 lowers the bound to
    // 1844674407370955160 and is refused.
    if (value > (UINT64_MAX - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

// Keeps empty parts: "1..2" gives three and empty text gives one, which is how callers notice
// stray dots. The parts point into `text` and must not outlive it.
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    std::size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

bool valid_identifiers(std::string_view text, bool numeric_without_leading_zero) {
  for (std::string_view part : split(text, '.')) {
    if (part.empty() || !std::all_of(part.begin(), part.end(), is_identifier_char)) return false;
    // Refuses "rc.01" but accepts "0" and "01a". Build metadata passes false, so "+001" is valid.
    if (numeric_without_leading_zero && part.size() > 1 && part[0] == '0' && all_digits(part)) return false;
  }
  return true;
}

// Numeric identifiers may exceed 64 bits, so they compare by length, then digits.
std::strong_ordering compare_identifier(const std::string& a, const std::string& b) {
  bool a_number = all_digits(a);
  bool b_number = all_digits(b);
  if (a_number && b_number) {
    // With no leading zeros, more digits means a larger number: "9" sorts below "10", which a
    // plain text comparison would reverse.
    if (a.size() != b.size()) return a.size() <=> b.size();
    return a.compare(b) <=> 0;
  }
  if (a_number != b_number) return a_number ? std::strong_ordering::less : std::strong_ordering::greater;
  return a.compare(b) <=> 0;
}

}  // namespace

std::optional<SemanticVersion> SemanticVersion::parse(std::string_view text) {
  std::string_view core = text;
  // The '+' goes first because build metadata may contain '-': "1.0.0+a-b" has no pre-release.
  if (std::size_t plus = core.find('+'); plus != std::string_view::npos) {
    if (!valid_identifiers(core.substr(plus + 1), false)) return std::nullopt;
    core = core.substr(0, plus);
  }
  std::string_view pre_release;
  if (std::size_t dash = core.find('-'); dash != std::string_view::npos) {
    pre_release = core.substr(dash + 1);
    if (!valid_identifiers(pre_release, true)) return std::nullopt;
    core = core.substr(0, dash);
  }
  std::vector<std::string_view> numbers = split(core, '.');
  if (numbers.size() != 3) return std::nullopt;
  auto major = parse_number(numbers[0]);
  auto minor = parse_number(numbers[1]);
  auto patch = parse_number(numbers[2]);
  if (!major || !minor || !patch) return std::nullopt;

  SemanticVersion version;
  version.major_ = *major;
  version.minor_ = *minor;
  version.patch_ = *patch;
  // Empty here means there was no '-' at all; "1.0.0-" was already refused above.
  if (!pre_release.empty()) {
    for (std::string_view part : split(pre_release, '.')) version.pre_release_.emplace_back(part);
  }
  return version;
}

std::strong_ordering SemanticVersion::operator<=>(const SemanticVersion& other) const {
  if (auto c = major_ <=> other.major_; c != 0) return c;
  if (auto c = minor_ <=> other.minor_; c != 0) return c;
  if (auto c = patch_ <=> other.patch_; c != 0) return c;
  // A release outranks any of its pre-releases.
  if (pre_release_.empty() != other.pre_release_.empty()) {
    return pre_release_.empty() ? std::strong_ordering::greater : std::strong_ordering::less;
  }
  std::size_t shared = std::min(pre_release_.size(), other.pre_release_.size());
  for (std::size_t i = 0; i < shared; ++i) {
    if (auto c = compare_identifier(pre_release_[i], other.pre_release_[i]); c != 0) return c;
  }
  return pre_release_.size() <=> other.pre_release_.size();
}

}  // namespace vindra::platform
