/*
 * Copies the generated constants into the platform's manifest types. build_application_manifest
 * fills one manifest from top to bottom, with helpers for the windows and the command permissions,
 * and takes the asset table from its caller. Nothing is checked or computed on the way, so a wrong
 * value has to be corrected where the constants are generated.
 */
#include "main/application_manifest.h"

#include <utility>

#include "main/manifest_data.h"

namespace vindra::app {

namespace {

// Fields are matched by name, one by one: a field added to both types has no effect until it is
// copied here too, and the window keeps the platform's default for it.
platform::WindowConfig window_config(const generated::WindowData& data) {
  platform::WindowConfig window;
  window.label = data.label;
  window.page = data.page;
  window.title = data.title;
  window.width = data.width;
  window.height = data.height;
  window.min_width = data.min_width;
  window.min_height = data.min_height;
  window.visible = data.visible;
  window.decorations = data.decorations;
  window.resizable = data.resizable;
  window.always_on_top = data.always_on_top;
  window.skip_taskbar = data.skip_taskbar;
  window.center = data.center;
  return window;
}

platform::CommandPermissionTable permission_table() {
  std::vector<platform::PermissionGrant> grants;
  // Each grant pairs one command with the windows listed for it. Command names and window lists
  // are copied into containers of the table's own, so a command with two windows becomes one entry
  // holding two labels.
  for (const generated::GrantData& grant : generated::kPermissionGrants)
    grants.push_back({std::string(grant.command), {grant.windows.begin(), grant.windows.end()}});
  return platform::CommandPermissionTable(std::move(grants));
}

}  // namespace

platform::EmbeddedAssetTable embedded_asset_table() { return platform::EmbeddedAssetTable(generated::kAssets); }

platform::ApplicationManifest build_application_manifest(platform::EmbeddedAssetTable assets) {
  platform::ApplicationManifest manifest;
  manifest.product_name = generated::kProductName;
  manifest.version = generated::kVersion;
  manifest.identifier = generated::kIdentifier;
  manifest.icon = {generated::kIconWidth, generated::kIconHeight, generated::kIconRgba};
  // Windows keep the order of the generated list, as do the policy directives after them.
  for (const generated::WindowData& window : generated::kWindows) manifest.windows.push_back(window_config(window));
  for (const generated::PolicyDirective& directive : generated::kSecurityPolicy)
    manifest.security_policy.emplace_back(directive.name, directive.sources);
  manifest.permissions = permission_table();
  manifest.updater.active = generated::kUpdaterActive;
  manifest.updater.endpoints.assign(generated::kUpdaterEndpoints.begin(), generated::kUpdaterEndpoints.end());
  manifest.updater.public_key = generated::kUpdaterPublicKey;
  manifest.updater.windows_install_mode = generated::kUpdaterWindowsInstallMode;
  // Taken from the parameter, not from the generated constants, so a caller can build the same
  // manifest around a different table.
  manifest.assets = assets;
  manifest.script_hashes.global.assign(generated::kGlobalScriptHashes.begin(), generated::kGlobalScriptHashes.end());
  for (const generated::PageScriptHash& page : generated::kPageScriptHashes)
    manifest.script_hashes.per_page.emplace(page.page, page.hash);
  manifest.service_origin = generated::kServiceOrigin;
  manifest.auth_issuer = generated::kAuthIssuer;
  manifest.public_web_origin = generated::kPublicWebOrigin;
  return manifest;
}

}  // namespace vindra::app
