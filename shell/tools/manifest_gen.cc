// Writes the compiled-in application manifest: one C++ source holding the
// configuration of the manifest folder (app.json, the built-in commands'
// windows from bridge.json, the window icon), the build's settings, and every file of the built web client
// Brotli-compressed, with the script hashes that the pages' policy needs.
//
// Placeholders in app.json's policy sources and updater endpoints:
//   ${serviceHttpOrigin}    https on the workspace service's host
//   ${serviceSocketOrigin}  wss on the workspace service's host
//   ${issuerHttpOrigin}     https on the identity provider's host
// A plain-http loopback setting (a development service) keeps its own scheme
// (http, ws), so a development build can reach it; any other host is always
// reached over https and wss.
//
// The output is rewritten only when its text changes, so builds stay incremental.

#include <brotli/encode.h>
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/digest.h"
#include "platform/encoding.h"
#include "platform/gobject.h"
#include "platform/json.h"
#include "platform/loopback.h"
#include "platform/manifest.h"
#include "platform/result.h"
#include "tool_files.h"

namespace fs = std::filesystem;
using vindra::Error;
using vindra::Json;
using vindra::make_error;
using vindra::Result;
using vindra::Status;

namespace {

// ---------- small helpers ----------

using vindra::tools::read_file;
using vindra::tools::read_json;
using vindra::tools::write_if_changed;

// The policy's form of a script hash: 'sha256-<standard base64>'.
std::string script_hash(std::string_view bytes) {
  return "'sha256-" + vindra::platform::base64_encode(vindra::platform::sha256_digest(bytes)) + "'";
}

std::string trim(std::string_view text) {
  const char* space = " \t\r\n";
  auto first = text.find_first_not_of(space);
  if (first == std::string_view::npos) return {};
  auto last = text.find_last_not_of(space);
  return std::string(text.substr(first, last - first + 1));
}

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool starts_with_nocase(std::string_view text, std::size_t at, std::string_view prefix) {
  if (at > text.size() || text.size() - at < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (lower(text[at + i]) != prefix[i]) return false;
  return true;
}

std::size_t find_nocase(std::string_view text, std::string_view needle, std::size_t from) {
  for (std::size_t i = from; i + needle.size() <= text.size(); ++i)
    if (starts_with_nocase(text, i, needle)) return i;
  return std::string_view::npos;
}

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// ---------- the pages' inline start-up script ----------

// The text of every <script> element without a src attribute, in page order.
Result<std::vector<std::string>> inline_scripts(std::string_view html) {
  std::vector<std::string> found;
  std::size_t pos = 0;
  while ((pos = html.find('<', pos)) != std::string_view::npos) {
    if (html.substr(pos).starts_with("<!--")) {
      auto end = html.find("-->", pos + 4);
      if (end == std::string_view::npos) break;
      pos = end + 3;
      continue;
    }
    std::size_t name_end = pos + 7;
    if (!starts_with_nocase(html, pos, "<script") ||
        (name_end < html.size() && !is_space(html[name_end]) && html[name_end] != '>' && html[name_end] != '/')) {
      ++pos;
      continue;
    }
    // Attributes up to the tag's end, quotes respected.
    bool has_src = false;
    std::size_t i = name_end;
    while (i < html.size() && html[i] != '>') {
      if (is_space(html[i]) || html[i] == '/') {
        ++i;
        continue;
      }
      std::size_t name_start = i;
      while (i < html.size() && !is_space(html[i]) && html[i] != '=' && html[i] != '>' && html[i] != '/') ++i;
      std::string name;
      for (char c : html.substr(name_start, i - name_start)) name += lower(c);
      if (name == "src") has_src = true;
      while (i < html.size() && is_space(html[i])) ++i;
      if (i < html.size() && html[i] == '=') {
        ++i;
        while (i < html.size() && is_space(html[i])) ++i;
        if (i < html.size() && (html[i] == '"' || html[i] == '\'')) {
          auto close = html.find(html[i], i + 1);
          if (close == std::string_view::npos) return make_error("unterminated attribute in a <script> tag");
          i = close + 1;
        } else {
          while (i < html.size() && !is_space(html[i]) && html[i] != '>') ++i;
        }
      }
    }
    if (i >= html.size()) return make_error("unterminated <script> tag");
    std::size_t body_start = i + 1;
    std::size_t body_end = find_nocase(html, "</script", body_start);
    if (body_end == std::string_view::npos) return make_error("<script> without </script>");
    if (!has_src) found.emplace_back(html.substr(body_start, body_end - body_start));
    pos = body_end + 8;
  }
  return found;
}

// ---------- build settings ----------

struct Origin {
  std::string scheme;
  std::string authority;  // host[:port]
  bool loopback = false;
};

Result<Origin> parse_origin(std::string_view flag, std::string_view url) {
  Origin origin;
  auto sep = url.find("://");
  if (sep == std::string_view::npos)
    return make_error(std::string(flag) + ": not an absolute URL: " + std::string(url));
  origin.scheme = std::string(url.substr(0, sep));
  if (origin.scheme != "http" && origin.scheme != "https")
    return make_error(std::string(flag) + ": scheme must be http or https: " + std::string(url));
  auto rest = url.substr(sep + 3);
  origin.authority = std::string(rest.substr(0, rest.find_first_of("/?#")));
  if (origin.authority.empty()) return make_error(std::string(flag) + ": no host in " + std::string(url));
  // The authority goes into policy sources and URLs verbatim: only host and port characters.
  for (char c : origin.authority) {
    bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
                   c == ':' || c == '[' || c == ']';
    if (!allowed) return make_error(std::string(flag) + ": unexpected character in host: " + std::string(url));
  }
  std::string host = origin.authority;
  if (host.starts_with("[")) {
    host = host.substr(0, host.find(']') + 1);
  } else {
    host = host.substr(0, host.find(':'));
  }
  origin.loopback = vindra::platform::is_loopback_host(host);
  return origin;
}

// https (or wss) on the host, unless a development loopback service speaks plain http.
std::string secure_origin(const Origin& origin, bool socket) {
  bool plain = origin.scheme == "http" && origin.loopback;
  std::string scheme = socket ? (plain ? "ws" : "wss") : (plain ? "http" : "https");
  return scheme + "://" + origin.authority;
}

Result<std::string> substitute(std::string_view text, const std::map<std::string, std::string>& values) {
  std::string out;
  std::size_t pos = 0;
  while (true) {
    auto start = text.find("${", pos);
    if (start == std::string_view::npos) break;
    auto end = text.find('}', start);
    if (end == std::string_view::npos) return make_error("unterminated placeholder in " + std::string(text));
    std::string name(text.substr(start + 2, end - start - 2));
    auto value = values.find(name);
    if (value == values.end()) return make_error("unknown placeholder ${" + name + "} in " + std::string(text));
    out.append(text.substr(pos, start - pos));
    out += value->second;
    pos = end + 1;
  }
  out.append(text.substr(pos));
  return out;
}

// ---------- the web client's files ----------

struct Asset {
  std::string path;  // "/" + path relative to the dist folder
  std::string plain;
  std::string compressed;
};

Result<std::vector<Asset>> read_dist(const fs::path& dist) {
  std::error_code ec;
  if (!fs::is_directory(dist, ec))
    return make_error("web client build not found: " + dist.string() + " (build the web client first)");
  if (!fs::is_regular_file(dist / "index.html", ec))
    return make_error("web client build has no index.html: " + dist.string());
  std::vector<Asset> assets;
  for (auto it = fs::recursive_directory_iterator(dist, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    auto text = read_file(it->path());
    if (!text) return Error{text.error()};
    assets.push_back({"/" + fs::relative(it->path(), dist).generic_string(), std::move(*text), {}});
  }
  if (ec) return make_error("cannot list " + dist.string() + ": " + ec.message());
  std::sort(assets.begin(), assets.end(), [](const Asset& a, const Asset& b) { return a.path < b.path; });
  return assets;
}

// The smallest window that holds the whole file: a window beyond the file's
// size compresses no better, and the decoder allocates a ring buffer of the
// window's size on every lookup.
int window_bits(std::size_t size) {
  int bits = BROTLI_MIN_WINDOW_BITS;
  while (bits < BROTLI_MAX_WINDOW_BITS && (std::size_t{1} << bits) - 16 < size) ++bits;
  return bits;
}

Status compress_all(std::vector<Asset>& assets) {
  std::atomic<std::size_t> next{0};
  std::atomic<bool> failed{false};
  auto work = [&] {
    for (std::size_t i; (i = next++) < assets.size();) {
      Asset& asset = assets[i];
      std::size_t size = BrotliEncoderMaxCompressedSize(asset.plain.size());
      if (size == 0) size = asset.plain.size() + 1024;
      asset.compressed.resize(size);
      if (!BrotliEncoderCompress(BROTLI_MAX_QUALITY, window_bits(asset.plain.size()), BROTLI_DEFAULT_MODE,
                                 asset.plain.size(), reinterpret_cast<const std::uint8_t*>(asset.plain.data()), &size,
                                 reinterpret_cast<std::uint8_t*>(asset.compressed.data()))) {
        failed = true;
        return;
      }
      asset.compressed.resize(size);
    }
  };
  unsigned count = std::clamp(std::thread::hardware_concurrency(), 1u, 16u);
  std::vector<std::jthread> workers;
  for (unsigned i = 0; i < count; ++i) workers.emplace_back(work);
  workers.clear();
  if (failed) return make_error("Brotli compression failed");
  return {};
}

bool is_script(std::string_view path) { return path.ends_with(".js") || path.ends_with(".mjs"); }

// ---------- the window icon ----------

struct Icon {
  int width = 0;
  int height = 0;
  std::string rgba;
};

Result<Icon> read_icon(const fs::path& path) {
  vindra::GErrorHolder error;
  auto pixbuf = vindra::GRef<GdkPixbuf>::adopt(gdk_pixbuf_new_from_file(path.c_str(), error.out()));
  if (!pixbuf) return make_error("cannot read the window icon " + path.string() + ": " + error.message());
  if (!gdk_pixbuf_get_has_alpha(pixbuf.get()))
    pixbuf = vindra::GRef<GdkPixbuf>::adopt(gdk_pixbuf_add_alpha(pixbuf.get(), FALSE, 0, 0, 0));
  if (gdk_pixbuf_get_bits_per_sample(pixbuf.get()) != 8 || gdk_pixbuf_get_n_channels(pixbuf.get()) != 4)
    return make_error("the window icon must decode to 8-bit RGBA: " + path.string());
  Icon icon;
  icon.width = gdk_pixbuf_get_width(pixbuf.get());
  icon.height = gdk_pixbuf_get_height(pixbuf.get());
  const int stride = gdk_pixbuf_get_rowstride(pixbuf.get());
  const guchar* pixels = gdk_pixbuf_read_pixels(pixbuf.get());
  for (int y = 0; y < icon.height; ++y)
    icon.rgba.append(reinterpret_cast<const char*>(pixels) + static_cast<std::ptrdiff_t>(y) * stride,
                     static_cast<std::size_t>(icon.width) * 4);
  return icon;
}

// ---------- configuration ----------

struct Grant {
  std::string command;
  std::vector<std::string> windows;
};

// The built-in commands' windows, from the bridge's declaration.
Result<std::vector<Grant>> read_grants(const Json& bridge) {
  std::vector<Grant> grants;
  try {
    for (const auto& entry : bridge.at("builtins")) {
      Grant grant{entry.at("name").get<std::string>(), entry.at("windows").get<std::vector<std::string>>()};
      for (const auto& pattern : grant.windows)
        if (pattern.empty() || pattern.find('*') < pattern.size() - 1)
          return make_error("bridge.json: a window pattern is a label or a prefix ending in *: " + pattern);
      grants.push_back(std::move(grant));
    }
  } catch (const Json::exception& e) {
    return make_error(std::string("bridge.json: ") + e.what());
  }
  return grants;
}

struct Directive {
  std::string name;
  std::string sources;
};

Result<std::vector<Directive>> read_policy(const Json& app, const std::map<std::string, std::string>& values) {
  std::vector<Directive> policy;
  try {
    for (const auto& entry : app.at("securityPolicy")) {
      Directive directive{entry.at(0).get<std::string>(), {}};
      std::vector<std::string> seen;
      for (const auto& source : entry.at(1)) {
        auto text = substitute(source.get<std::string>(), values);
        if (!text) return Error{text.error()};
        // A build setting may repeat a literal source (the development service); list it once.
        if (std::find(seen.begin(), seen.end(), *text) != seen.end()) continue;
        seen.push_back(*text);
        if (!directive.sources.empty()) directive.sources += ' ';
        directive.sources += *text;
      }
      policy.push_back(std::move(directive));
    }
  } catch (const Json::exception& e) {
    return make_error(std::string("app.json: securityPolicy: ") + e.what());
  }
  return policy;
}

// ---------- output ----------

std::string literal(std::string_view text) {
  std::string out = "std::string_view(\"";
  for (unsigned char c : text) {
    if (c >= 0x20 && c < 0x7f && c != '"' && c != '\\' && c != '?') {
      out += static_cast<char>(c);
    } else {
      char buffer[8];
      std::snprintf(buffer, sizeof buffer, "\\%03o", c);
      out += buffer;
    }
  }
  return out + "\", " + std::to_string(text.size()) + ")";
}

void write_bytes(std::ostream& out, std::string_view bytes) {
  static const char* digits = "0123456789abcdef";
  for (std::size_t i = 0; i < bytes.size(); i += 64) {
    out << "    \"";
    for (unsigned char c : bytes.substr(i, 64)) out << "\\x" << digits[c >> 4] << digits[c & 15];
    out << "\"\n";
  }
}

// A span over a named array, or an empty span (C++ has no empty arrays).
void write_span(std::ostream& out, std::string_view type, std::string_view name,
                const std::vector<std::string>& items) {
  if (items.empty()) {
    out << "extern const std::span<const " << type << "> " << name << "{};\n\n";
    return;
  }
  out << "static const " << type << " " << name << "Data[] = {\n";
  for (const auto& item : items) out << "    " << item << ",\n";
  out << "};\nextern const std::span<const " << type << "> " << name << "{" << name << "Data};\n\n";
}

std::string flag(bool value) { return value ? "true" : "false"; }

struct Settings {
  fs::path manifest_dir;
  fs::path web_dist;
  std::string app_id;
  std::string service_origin;
  std::string auth_issuer;
  std::string public_web_origin;
  fs::path updater_pubkey_file;
  std::string version;
  fs::path output;
};

Result<Settings> parse_args(int argc, char** argv) {
  std::map<std::string, std::string> args;
  for (int i = 1; i < argc; ++i) {
    std::string name = argv[i];
    if (!name.starts_with("--") || i + 1 >= argc) return make_error("expected --flag value pairs, got " + name);
    args[name.substr(2)] = argv[++i];
  }
  Settings s;
  const std::vector<std::pair<std::string, std::string*>> strings = {{"app-id", &s.app_id},
                                                                     {"service-origin", &s.service_origin},
                                                                     {"auth-issuer", &s.auth_issuer},
                                                                     {"public-web-origin", &s.public_web_origin},
                                                                     {"version", &s.version}};
  const std::vector<std::pair<std::string, fs::path*>> paths = {{"manifest-dir", &s.manifest_dir},
                                                                {"web-dist", &s.web_dist},
                                                                {"updater-pubkey-file", &s.updater_pubkey_file},
                                                                {"output", &s.output}};
  for (auto& [name, target] : strings) {
    if (!args.contains(name)) return make_error("missing --" + name);
    *target = args[name];
    args.erase(name);
  }
  for (auto& [name, target] : paths) {
    if (!args.contains(name)) return make_error("missing --" + name);
    *target = args[name];
    args.erase(name);
  }
  if (!args.empty()) return make_error("unknown flag --" + args.begin()->first);
  return s;
}

Result<std::string> read_public_key(const fs::path& path) {
  auto text = read_file(path);
  if (!text) return Error{text.error()};
  std::string key = trim(*text);
  auto decoded = vindra::platform::base64_decode(key);
  if (!decoded || !decoded->starts_with("untrusted comment:") || std::count(decoded->begin(), decoded->end(), '\n') < 1)
    return make_error(path.string() + ": not the base64 of a minisign public-key file");
  return key;
}

Status run(int argc, char** argv) {
  auto settings = parse_args(argc, argv);
  if (!settings) return Error{settings.error()};
  const Settings& s = *settings;

  auto app = read_json(s.manifest_dir / "app.json");
  if (!app) return Error{app.error()};
  auto bridge = read_json(s.manifest_dir / "bridge.json");
  if (!bridge) return Error{bridge.error()};

  auto service = parse_origin("--service-origin", s.service_origin);
  if (!service) return Error{service.error()};
  auto issuer = parse_origin("--auth-issuer", s.auth_issuer);
  if (!issuer) return Error{issuer.error()};
  const std::map<std::string, std::string> values = {{"serviceHttpOrigin", secure_origin(*service, false)},
                                                     {"serviceSocketOrigin", secure_origin(*service, true)},
                                                     {"issuerHttpOrigin", secure_origin(*issuer, false)}};

  std::string product_name;
  std::string icon_file;
  bool updater_active = false;
  std::vector<std::string> endpoints;
  std::string install_mode;
  std::vector<std::string> windows;
  try {
    product_name = app->at("productName").get<std::string>();
    std::string version = app->at("version").get<std::string>();
    if (version != s.version)
      return make_error("app.json has version " + version + " but the build is version " + s.version);
    icon_file = app->at("icon").get<std::string>();
    const Json& updater = app->at("updater");
    updater_active = updater.at("active").get<bool>();
    for (const auto& endpoint : updater.at("endpoints")) {
      auto text = substitute(endpoint.get<std::string>(), values);
      if (!text) return Error{text.error()};
      endpoints.push_back(literal(*text));
    }
    install_mode = updater.value("windowsInstallMode", "");
    for (const auto& w : app->at("windows")) {
      std::ostringstream item;
      item << "{" << literal(w.at("label").get<std::string>()) << ", " << literal(w.at("page").get<std::string>())
           << ", " << literal(w.at("title").get<std::string>()) << ", " << w.value("width", 800) << ", "
           << w.value("height", 600) << ", " << w.value("minWidth", 0) << ", " << w.value("minHeight", 0) << ", "
           << flag(w.value("visible", true)) << ", " << flag(w.value("decorations", true)) << ", "
           << flag(w.value("resizable", true)) << ", " << flag(w.value("alwaysOnTop", false)) << ", "
           << flag(w.value("skipTaskbar", false)) << ", " << flag(w.value("center", false)) << "}";
      windows.push_back(item.str());
    }
  } catch (const Json::exception& e) {
    return make_error(std::string("app.json: ") + e.what());
  }

  auto policy = read_policy(*app, values);
  if (!policy) return Error{policy.error()};
  auto grants = read_grants(*bridge);
  if (!grants) return Error{grants.error()};
  auto icon = read_icon(s.manifest_dir / icon_file);
  if (!icon) return Error{icon.error()};
  auto public_key = read_public_key(s.updater_pubkey_file);
  if (!public_key) return Error{public_key.error()};

  auto assets = read_dist(s.web_dist);
  if (!assets) return Error{assets.error()};
  std::vector<std::string> global_hashes;
  std::vector<std::string> page_hashes;
  for (const Asset& asset : *assets) {
    if (is_script(asset.path)) global_hashes.push_back(literal(script_hash(asset.plain)));
    if (!asset.path.ends_with(".html")) continue;
    auto scripts = inline_scripts(asset.plain);
    if (!scripts) return make_error(asset.path + ": " + scripts.error());
    if (scripts->size() != 1)
      return make_error(asset.path + ": a page needs exactly one inline start-up script, found " +
                        std::to_string(scripts->size()));
    page_hashes.push_back("{" + literal(asset.path) + ", " + literal(script_hash(scripts->front())) + "}");
  }
  if (auto status = compress_all(*assets); !status) return status;

  std::ostringstream out;
  out << "// Generated by vindra-manifest-gen. Do not edit.\n"
         "#include \"main/manifest_data.h\"\n\n"
         "namespace vindra::generated {\n\n";
  out << "extern const std::string_view kProductName = " << literal(product_name) << ";\n"
      << "extern const std::string_view kVersion = " << literal(s.version) << ";\n"
      << "extern const std::string_view kIdentifier = " << literal(s.app_id) << ";\n"
      << "extern const std::string_view kServiceOrigin = " << literal(s.service_origin) << ";\n"
      << "extern const std::string_view kAuthIssuer = " << literal(s.auth_issuer) << ";\n"
      << "extern const std::string_view kPublicWebOrigin = " << literal(s.public_web_origin) << ";\n\n";

  out << "extern const int kIconWidth = " << icon->width << ";\n"
      << "extern const int kIconHeight = " << icon->height << ";\n"
      << "static const std::uint8_t kIconData[] =\n";
  write_bytes(out, icon->rgba);
  out << "    ;\nextern const std::span<const std::uint8_t> kIconRgba(kIconData, " << icon->rgba.size() << ");\n\n";

  write_span(out, "WindowData", "kWindows", windows);
  std::vector<std::string> directives;
  for (const auto& d : *policy) directives.push_back("{" + literal(d.name) + ", " + literal(d.sources) + "}");
  write_span(out, "PolicyDirective", "kSecurityPolicy", directives);

  std::vector<std::string> grant_items;
  for (std::size_t i = 0; i < grants->size(); ++i) {
    std::vector<std::string> patterns;
    for (const auto& p : (*grants)[i].windows) patterns.push_back(literal(p));
    std::string name = "kGrantWindows" + std::to_string(i);
    write_span(out, "std::string_view", name, patterns);
    grant_items.push_back("{" + literal((*grants)[i].command) + ", " + name + "}");
  }
  write_span(out, "GrantData", "kPermissionGrants", grant_items);

  out << "extern const bool kUpdaterActive = " << flag(updater_active) << ";\n";
  write_span(out, "std::string_view", "kUpdaterEndpoints", endpoints);
  out << "extern const std::string_view kUpdaterPublicKey = " << literal(*public_key) << ";\n"
      << "extern const std::string_view kUpdaterWindowsInstallMode = " << literal(install_mode) << ";\n\n";

  write_span(out, "std::string_view", "kGlobalScriptHashes", global_hashes);
  write_span(out, "PageScriptHash", "kPageScriptHashes", page_hashes);

  out << "alignas(16) static const std::uint8_t kAssetBytes[] =\n";
  std::vector<std::string> entries;
  std::size_t offset = 0;
  for (const Asset& asset : *assets) {
    write_bytes(out, asset.compressed);
    entries.push_back("{" + literal(asset.path) + ", kAssetBytes + " + std::to_string(offset) + ", " +
                      std::to_string(asset.compressed.size()) + ", " + std::to_string(asset.plain.size()) + "}");
    offset += asset.compressed.size();
  }
  out << "    ;\n\n";
  write_span(out, "platform::EmbeddedAsset", "kAssets", entries);
  out << "}  // namespace vindra::generated\n";

  return write_if_changed(s.output, out.str());
}

}  // namespace

int main(int argc, char** argv) {
  Status status = run(argc, argv);
  if (!status) {
    std::cerr << "vindra-manifest-gen: " << status.error() << "\n";
    return 1;
  }
  return 0;
}
