#pragma once
// Where the identity provider is and what the sign-in asks it for. The two
// environment variables are read afresh at every use, so a tester can point a
// running build elsewhere without rebuilding it.

#include <optional>
#include <string>
#include <string_view>

#include "platform/manifest.h"

namespace vindra::auth {

inline constexpr std::string_view kClientId = "kelbor-vindra-web";
inline constexpr std::string_view kSignInScope = "openid profile email offline_access kelbor:api";
inline constexpr const char* kIssuerVariable = "VINDRA_DESKTOP_AUTH_ISSUER";
inline constexpr const char* kResourceVariable = "VINDRA_DESKTOP_OIDC_RESOURCE";

// Compiled-in values the sign-in starts from.
struct AuthSettings {
  std::string app_identifier;    // names the secret-store entry
  std::string default_issuer;    // https origin, no trailing slash
  std::string default_resource;  // the workspace service's origin
};

AuthSettings settings_from_manifest(const platform::ApplicationManifest& manifest);

// The override rule: unset or not UTF-8 gives the default; otherwise blanks at
// both ends and every trailing "/" are removed, and an empty rest gives the default.
std::string read_override(const char* value, std::string_view fallback);

std::string auth_issuer(const AuthSettings& settings);
std::string auth_resource(const AuthSettings& settings);

}  // namespace vindra::auth
