#pragma once
// The compiled-in description of the application that the shell is built from:
// identity, declared windows, content-security policy, permissions of the
// shell's built-in commands, updater settings, and the embedded web content.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vindra::platform {

// One embedded file: its URL path (beginning with "/") and its Brotli-compressed bytes.
struct EmbeddedAsset {
  std::string_view path;
  const std::uint8_t* compressed;
  std::size_t compressed_size;
  std::size_t plain_size;
};

// Exact-path lookup over a table sorted by path. Entries are constant data;
// a lookup allocates only the decompressed result.
class EmbeddedAssetTable {
 public:
  EmbeddedAssetTable() = default;
  explicit EmbeddedAssetTable(std::span<const EmbeddedAsset> sorted_entries) : entries_(sorted_entries) {}

  const EmbeddedAsset* find(std::string_view path) const;
  // The file's plain bytes, or nothing when no entry has exactly this path
  // (or its data cannot be decoded).
  std::optional<std::string> lookup(std::string_view path) const;
  std::span<const EmbeddedAsset> entries() const { return entries_; }

 private:
  std::span<const EmbeddedAsset> entries_;
};

// CSP source texts for scripts: "'sha256-<base64>'".
struct ScriptHashTables {
  std::vector<std::string> global;              // one per script file
  std::map<std::string, std::string> per_page;  // page path -> hash of its inline start-up script
};

struct WindowIcon {
  int width = 0;
  int height = 0;
  std::span<const std::uint8_t> rgba;  // width * height * 4 bytes
};

struct WindowConfig {
  std::string label;
  std::string page;  // embedded path such as "index.html" or "sticky-note.html?x=y"
  std::string title;
  int width = 800;
  int height = 600;
  int min_width = 0;  // 0: no minimum
  int min_height = 0;
  bool visible = true;
  bool decorations = true;
  bool resizable = true;
  bool always_on_top = false;
  bool skip_taskbar = false;
  bool center = false;
};

// Identifiers of the shell's built-in commands, as pages name them.
namespace builtin {
inline constexpr std::string_view kEventEmit = "event:emit";
inline constexpr std::string_view kEventEmitTo = "event:emit_to";
inline constexpr std::string_view kEventListen = "event:listen";
inline constexpr std::string_view kEventUnlisten = "event:unlisten";
inline constexpr std::string_view kOpenerOpenUrl = "opener:open_url";
inline constexpr std::string_view kUpdaterCheck = "updater:check";
inline constexpr std::string_view kUpdaterDownload = "updater:download";
inline constexpr std::string_view kUpdaterInstall = "updater:install";
inline constexpr std::string_view kUpdaterDownloadAndInstall = "updater:download_and_install";
inline constexpr std::string_view kProcessRestart = "process:restart";
inline constexpr std::string_view kWindowStartDragging = "window:start_dragging";
}  // namespace builtin

struct PermissionGrant {
  std::string command;                       // one of the builtin identifiers
  std::vector<std::string> window_patterns;  // exact labels, or a prefix ending in "*"
};

// Which built-in commands a window may call. Anything not granted is refused.
class CommandPermissionTable {
 public:
  CommandPermissionTable() = default;
  explicit CommandPermissionTable(std::vector<PermissionGrant> grants) : grants_(std::move(grants)) {}
  bool allows(std::string_view command, std::string_view window_label) const;
  const std::vector<PermissionGrant>& grants() const { return grants_; }

 private:
  std::vector<PermissionGrant> grants_;
};

struct UpdaterSettings {
  bool active = false;
  std::vector<std::string> endpoints;  // may hold {{target}}, {{current_version}}, {{arch}}, {{bundle_type}}
  std::string public_key;              // base64 of a minisign public-key file
  std::string windows_install_mode;    // kept for completeness; no effect here
};

struct ApplicationManifest {
  std::string product_name;
  std::string version;
  std::string identifier;
  WindowIcon icon;
  std::vector<WindowConfig> windows;
  // Directive name -> sources, in order. script-src is composed per page.
  std::vector<std::pair<std::string, std::string>> security_policy;
  CommandPermissionTable permissions;
  UpdaterSettings updater;
  EmbeddedAssetTable assets;
  ScriptHashTables script_hashes;
  // Build settings.
  std::string service_origin;     // workspace service, e.g. "https://app.example"
  std::string auth_issuer;        // identity provider issuer
  std::string public_web_origin;  // origin of shareable links
};

}  // namespace vindra::platform
