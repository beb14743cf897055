#pragma once
// The updater's work, apart from the application: ask the feed, download and
// verify the package, replace the executable. Each answer is the JSON value
// the page receives:
//   no update offered: null
//   otherwise: {"version", "currentVersion", "notes" (text or null),
//               "pubDate" (the feed's RFC 3339 text or null)}

#include <gio/gio.h>

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/gobject.h"
#include "platform/json.h"
#include "platform/result.h"
#include "platform/update_feed.h"
#include "platform/update_install.h"
#include "platform/update_minisign.h"

namespace vindra::platform {

struct UpdateConfig {
  bool active = false;
  std::vector<std::string> endpoints;  // tried in order until one answers
  std::string public_key;              // base64 of a minisign public-key file
  UpdateTarget target;
  std::string executable;  // the file an install replaces
  std::uint64_t max_package_bytes = 512ull * 1024 * 1024;
};

class UpdateService {
 public:
  explicit UpdateService(UpdateConfig config);

  // The release the feed offers, or null.
  Result<Json> check();
  // Downloads and verifies the offered release and keeps it for install();
  // a newer download replaces a kept one. Null when nothing is offered.
  Result<Json> download();
  // Installs the release kept by download(); an error when there is none.
  Result<Json> install();
  // Asks the feed again, then downloads, verifies and installs. Null when
  // nothing is offered.
  Result<Json> download_and_install();
  // Removes a kept download (the process is about to end or restart).
  void discard_download();
  // The process is ending: transfers under way stop at once (their staged
  // files go with them) and later ones fail.
  void stop();

 private:
  struct Downloaded {
    UpdateRelease release;
    StagedPackage package;
  };

  Status usable() const;
  Result<std::optional<UpdateRelease>> fetch_release() const;
  Result<StagedPackage> fetch_package(const UpdateRelease& release) const;
  Json describe(const UpdateRelease& release) const;

  UpdateConfig config_;
  Result<MinisignPublicKey> key_;
  std::mutex operation_mutex_;   // one download or install at a time
  std::mutex downloaded_mutex_;  // held only briefly, so discarding never waits on a transfer
  std::optional<Downloaded> downloaded_;
  GRef<GCancellable> stopping_ = GRef<GCancellable>::adopt(g_cancellable_new());  // cancelled by stop()
};

}  // namespace vindra::platform
