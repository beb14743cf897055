#pragma once
// The compiled-in application manifest, assembled from the constants that the
// build generates from the manifest folder and the built web client.

#include "platform/manifest.h"

namespace vindra::app {

// The embedded web client: every file, Brotli-compressed, sorted by path.
platform::EmbeddedAssetTable embedded_asset_table();

// Identity, windows, policy, permissions and updater settings around `assets`.
platform::ApplicationManifest build_application_manifest(platform::EmbeddedAssetTable assets);

}  // namespace vindra::app
