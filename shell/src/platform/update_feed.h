#pragma once
// The update feed: where it is asked for, and which release it offers.
//
// A feed is a JSON object with "version", "notes", an optional "pub_date",
// and either "platforms" (keyed by build target, each with "url" and
// "signature") or "url" and "signature" at the top level.

#include <optional>
#include <string>
#include <string_view>

#include "platform/result.h"

namespace vindra::platform {

// What the running build is, as the feed address names it.
struct UpdateTarget {
  std::string os;           // "linux"
  std::string arch;         // "x86_64", "aarch64", ...
  std::string bundle_type;  // "bin": one self-contained executable
  std::string current_version;

  std::string target() const { return os + "-" + arch; }  // "linux-x86_64"
  static UpdateTarget running(std::string current_version);
};

// The address with {{target}}, {{current_version}}, {{arch}} and
// {{bundle_type}} replaced; other text is kept as it is.
std::string expand_feed_address(std::string_view address, const UpdateTarget& target);

struct UpdateRelease {
  std::string version;
  std::optional<std::string> notes;
  std::optional<std::string> pub_date;
  std::string url;        // the package
  std::string signature;  // minisign signature of the package, as the feed gives it
};

// The release the feed offers to `target`, or nothing when its version is not
// greater than the running one. The error is a complete Portuguese sentence.
Result<std::optional<UpdateRelease>> offered_release(std::string_view feed_body, const UpdateTarget& target);

}  // namespace vindra::platform
