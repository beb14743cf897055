#include "platform/manifest.h"

namespace vindra::platform {

namespace {

// A pattern is an exact label, or a prefix followed by "*".
bool matches(std::string_view pattern, std::string_view label) {
  if (pattern.ends_with('*')) return label.starts_with(pattern.substr(0, pattern.size() - 1));
  return pattern == label;
}

}  // namespace

bool CommandPermissionTable::allows(std::string_view command, std::string_view window_label) const {
  for (const PermissionGrant& grant : grants_) {
    if (grant.command != command) continue;
    for (const std::string& pattern : grant.window_patterns)
      if (matches(pattern, window_label)) return true;
  }
  return false;
}

}  // namespace vindra::platform
