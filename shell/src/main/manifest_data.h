/*
 * Declares, without defining them, the constants that describe the program's windows, content
 * policy, command grants, updater settings and embedded pages. The structs and tables hold only
 * views and spans, which own nothing, so the text and arrays behind them must stay in place for as
 * long as anything reads them.
 */
#pragma once
// The constants that the build's manifest generator writes from the manifest
// folder and the built web client. Only application_manifest.cc reads them.

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/manifest.h"

namespace vindra::generated {

struct WindowData {
  std::string_view label;
  std::string_view page;
  std::string_view title;
  int width;
  int height;
  int min_width;
  int min_height;
  bool visible;
  bool decorations;
  bool resizable;
  bool always_on_top;
  bool skip_taskbar;
  bool center;
};

struct PolicyDirective {
  std::string_view name;
  std::string_view sources;
};

struct GrantData {
  std::string_view command;
  std::span<const std::string_view> windows;
};

struct PageScriptHash {
  std::string_view page;  // table path, e.g. "/index.html"
  std::string_view hash;
};

// Here extern matters: a const at namespace scope is otherwise private to each source file. The
// source that defines these has to include this header or repeat extern, or its definitions stay
// local and the link fails.
extern const std::string_view kProductName;
extern const std::string_view kVersion;
extern const std::string_view kIdentifier;
extern const std::string_view kServiceOrigin;
extern const std::string_view kAuthIssuer;
extern const std::string_view kPublicWebOrigin;

extern const int kIconWidth;
extern const int kIconHeight;
extern const std::span<const std::uint8_t> kIconRgba;

extern const std::span<const WindowData> kWindows;
extern const std::span<const PolicyDirective> kSecurityPolicy;
extern const std::span<const GrantData> kPermissionGrants;

extern const bool kUpdaterActive;
extern const std::span<const std::string_view> kUpdaterEndpoints;
extern const std::string_view kUpdaterPublicKey;
extern const std::string_view kUpdaterWindowsInstallMode;

// Sorted by path.
extern const std::span<const platform::EmbeddedAsset> kAssets;
extern const std::span<const std::string_view> kGlobalScriptHashes;
extern const std::span<const PageScriptHash> kPageScriptHashes;

}  // namespace vindra::generated
