/*
 * Turns a request path into an embedded file and the response that carries it. The path is
 * normalized, tried against the table under a few names, and the name that matches then decides
 * the body, the content type and, for ".html" files, the policy. Both public ways of resolving
 * share the same two helpers, so they agree on which file answers. Nothing is kept between calls.
 */
#include "platform/asset_server.h"

#include <array>
#include <utility>

#include "platform/encoding.h"

namespace vindra::platform {

namespace {

// The request path as the table is searched for it: one trailing "/" dropped,
// percent-decoded, one leading "/" dropped, the empty path meaning "index.html".
std::string normalize(std::string_view request_path) {
  // Dropped before decoding, so only a literal slash counts and an encoded "%2F" at the end stays
  // part of the name. "/" becomes empty here and ends as "index.html"; "/about/" ends as "about".
  if (request_path.ends_with('/')) request_path.remove_suffix(1);
  std::string path = to_valid_utf8(percent_decode(request_path));
  if (path.empty()) return "index.html";
  if (path.starts_with('/')) path.erase(0, 1);
  return path;
}

std::optional<std::string> resolve_normalized(const EmbeddedAssetTable& table, const std::string& path) {
  // The order is the precedence: "about" tries "/about", "/about.html", "/about/index.html" and
  // last "/index.html", which lets the start page answer routes that have no file of their own.
  const std::array<std::string, 4> candidates = {"/" + path, "/" + path + ".html", "/" + path + "/index.html",
                                                 "/index.html"};
  for (const std::string& candidate : candidates)
    if (table.find(candidate)) return candidate;
  return std::nullopt;
}

std::string ascii_lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

}  // namespace

std::optional<std::string> resolve_asset_path(const EmbeddedAssetTable& table, std::string_view request_path) {
  return resolve_normalized(table, normalize(request_path));
}

std::string compose_page_policy(const ApplicationManifest& manifest, std::string_view page_path) {
  std::string policy;
  for (const auto& [name, sources] : manifest.security_policy) {
    // The separator goes before each directive but the first, so the text never starts or ends
    // with "; ".
    if (!policy.empty()) policy += "; ";
    policy += name;
    if (!sources.empty()) policy += " " + sources;
  }
  if (!policy.empty()) policy += "; ";
  policy += "script-src 'self'";
  for (const std::string& hash : manifest.script_hashes.global) policy += " " + hash;
  // Hashes are looked up by rooted path, so "index.html" and "/index.html" find the same entry.
  std::string key = page_path.starts_with('/') ? std::string(page_path) : "/" + std::string(page_path);
  if (auto own = manifest.script_hashes.per_page.find(key); own != manifest.script_hashes.per_page.end())
    policy += " " + own->second;
  return policy;
}

AssetResponse answer_asset_request(const ApplicationManifest& manifest, std::string_view request_path) {
  const std::string path = normalize(request_path);
  std::optional<std::string> resolved = resolve_normalized(manifest.assets, path);
  // Reached only when "/index.html" is missing too; any other unknown path is answered with that
  // page and status 200.
  if (!resolved) return AssetResponse{500, "text/plain", "asset not found: " + path, std::nullopt};
  std::optional<std::string> body = manifest.assets.lookup(*resolved);
  if (!body) return AssetResponse{500, "text/plain", "asset could not be decoded: " + *resolved, std::nullopt};
  // The type comes from the resolved name, since a request for "about" has no extension while
  // "/about.html" does.
  AssetResponse response{200, content_type_for(*resolved), std::move(*body), std::nullopt};
  // The policy follows the file that answers: a route served by index.html gets index.html's policy.
  if (resolved->ends_with(".html")) response.security_policy = compose_page_policy(manifest, *resolved);
  return response;
}

std::string content_type_for(std::string_view path) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 22> kTypes = {{
      {".html", "text/html"},       {".htm", "text/html"},
      {".js", "text/javascript"},   {".mjs", "text/javascript"},
      {".css", "text/css"},         {".json", "application/json"},
      {".map", "application/json"}, {".webmanifest", "application/manifest+json"},
      {".svg", "image/svg+xml"},    {".png", "image/png"},
      {".jpg", "image/jpeg"},       {".jpeg", "image/jpeg"},
      {".gif", "image/gif"},        {".webp", "image/webp"},
      {".avif", "image/avif"},      {".ico", "image/x-icon"},
      {".woff2", "font/woff2"},     {".woff", "font/woff"},
      {".ttf", "font/ttf"},         {".otf", "font/otf"},
      {".txt", "text/plain"},       {".wasm", "application/wasm"},
  }};
  // Only the last segment is searched for a dot, so "/v1.2/readme" has no extension and falls
  // through to the generic type, while "/img/LOGO.PNG" matches ".png".
  std::string name = ascii_lower(path.substr(path.rfind('/') == std::string_view::npos ? 0 : path.rfind('/') + 1));
  auto dot = name.rfind('.');
  if (dot != std::string::npos) {
    std::string_view extension = std::string_view(name).substr(dot);
    for (const auto& [suffix, type] : kTypes)
      if (suffix == extension) return std::string(type);
  }
  return "application/octet-stream";
}

}  // namespace vindra::platform
