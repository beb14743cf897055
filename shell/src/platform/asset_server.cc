#include "platform/asset_server.h"

#include <array>
#include <utility>

namespace vindra::platform {

namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "%XX" becomes its byte; a "%" not followed by two hex digits stays as it is.
std::string percent_decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      int high = hex_value(text[i + 1]);
      int low = hex_value(text[i + 2]);
      if (high >= 0 && low >= 0) {
        out += static_cast<char>(high * 16 + low);
        i += 2;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

// Invalid UTF-8 becomes U+FFFD, one per maximal invalid subsequence.
std::string utf8_lossy(std::string_view bytes) {
  static constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
  std::string out;
  out.reserve(bytes.size());
  std::size_t i = 0;
  while (i < bytes.size()) {
    auto lead = static_cast<unsigned char>(bytes[i]);
    if (lead < 0x80) {
      out += static_cast<char>(lead);
      ++i;
      continue;
    }
    int needed = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
      needed = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      needed = 2;
      if (lead == 0xE0) low = 0xA0;   // no overlong forms
      if (lead == 0xED) high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      needed = 3;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
    }
    std::size_t end = i + 1;
    int taken = 0;
    while (taken < needed && end < bytes.size()) {
      auto next = static_cast<unsigned char>(bytes[end]);
      if (next < low || next > high) break;
      low = 0x80;
      high = 0xBF;
      ++end;
      ++taken;
    }
    if (needed > 0 && taken == needed) {
      out.append(bytes.substr(i, end - i));
    } else {
      out += kReplacement;
    }
    i = end;
  }
  return out;
}

// The request path as the table is searched for it: one trailing "/" dropped,
// percent-decoded, one leading "/" dropped, the empty path meaning "index.html".
std::string normalize(std::string_view request_path) {
  if (request_path.ends_with('/')) request_path.remove_suffix(1);
  std::string path = utf8_lossy(percent_decode(request_path));
  if (path.empty()) return "index.html";
  if (path.starts_with('/')) path.erase(0, 1);
  return path;
}

std::optional<std::string> resolve_normalized(const EmbeddedAssetTable& table, const std::string& path) {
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
    if (!policy.empty()) policy += "; ";
    policy += name;
    if (!sources.empty()) policy += " " + sources;
  }
  if (!policy.empty()) policy += "; ";
  policy += "script-src 'self'";
  for (const std::string& hash : manifest.script_hashes.global) policy += " " + hash;
  std::string key = page_path.starts_with('/') ? std::string(page_path) : "/" + std::string(page_path);
  if (auto own = manifest.script_hashes.per_page.find(key); own != manifest.script_hashes.per_page.end())
    policy += " " + own->second;
  return policy;
}

AssetResponse answer_asset_request(const ApplicationManifest& manifest, std::string_view request_path) {
  const std::string path = normalize(request_path);
  std::optional<std::string> resolved = resolve_normalized(manifest.assets, path);
  if (!resolved) return AssetResponse{500, "text/plain", "asset not found: " + path, std::nullopt};
  std::optional<std::string> body = manifest.assets.lookup(*resolved);
  if (!body) return AssetResponse{500, "text/plain", "asset could not be decoded: " + *resolved, std::nullopt};
  AssetResponse response{200, content_type_for(*resolved), std::move(*body), std::nullopt};
  // The policy follows the file that answers: a route served by index.html gets index.html's policy.
  if (resolved->ends_with(".html")) response.security_policy = compose_page_policy(manifest, *resolved);
  return response;
}

std::string content_type_for(std::string_view path) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 22> kTypes = {{
      {".html", "text/html"},
      {".htm", "text/html"},
      {".js", "text/javascript"},
      {".mjs", "text/javascript"},
      {".css", "text/css"},
      {".json", "application/json"},
      {".map", "application/json"},
      {".webmanifest", "application/manifest+json"},
      {".svg", "image/svg+xml"},
      {".png", "image/png"},
      {".jpg", "image/jpeg"},
      {".jpeg", "image/jpeg"},
      {".gif", "image/gif"},
      {".webp", "image/webp"},
      {".avif", "image/avif"},
      {".ico", "image/x-icon"},
      {".woff2", "font/woff2"},
      {".woff", "font/woff"},
      {".ttf", "font/ttf"},
      {".otf", "font/otf"},
      {".txt", "text/plain"},
      {".wasm", "application/wasm"},
  }};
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
