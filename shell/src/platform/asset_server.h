#pragma once
// Answers the custom scheme's requests from the embedded asset table.

#include <optional>
#include <string>
#include <string_view>

#include "platform/manifest.h"

namespace vindra::platform {

struct AssetResponse {
  int status = 200;
  std::string content_type;
  std::string body;
  std::optional<std::string> security_policy;  // Content-Security-Policy header, pages only
};

// The embedded path a request path resolves to (after dropping one trailing
// "/", percent-decoding and the fallbacks), or nothing when even
// "index.html" is missing.
std::optional<std::string> resolve_asset_path(const EmbeddedAssetTable& table, std::string_view request_path);

// The policy of one page: the configured directives plus a script-src of
// 'self', every script file's hash, then the page's own start-up script hash.
std::string compose_page_policy(const ApplicationManifest& manifest, std::string_view page_path);

AssetResponse answer_asset_request(const ApplicationManifest& manifest, std::string_view request_path);

std::string content_type_for(std::string_view path);

}  // namespace vindra::platform
