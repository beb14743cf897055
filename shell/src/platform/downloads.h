#pragma once
// Files the pages download, as a browser keeps them: in the user's download
// folder, never over a file already there (a numbered name instead), and the
// page that asked is told where each one went.

#include <webkit2/webkit2.h>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "platform/json.h"
#include "platform/result.h"

namespace vindra::platform {

// The event a page receives when one of its downloads ends: {"fileName", "path"},
// the path null when the file could not be written.
inline constexpr const char* kDownloadFinished = "desktop:download-finished";

// The XDG download folder; ~/Downloads when the desktop names none.
std::filesystem::path download_folder();

// The name a suggested file name is kept under: its last component, or
// "download" when nothing usable is left.
std::string download_file_name(std::string_view suggested);

// `name` with " (n)" before its extension ("notas (2).html"); a program's
// two-part extension stays whole ("pagina (1).vindra.json"). n = 0 is the name.
std::string numbered_file_name(std::string_view name, int n);

// Creates an empty file for `name` in `folder`, under the first numbered name
// that is free; creating it is what reserves it against another download.
Result<std::filesystem::path> reserve_download_path(const std::filesystem::path& folder, std::string_view name);

// Follows each download of the web context to its end. `tell` receives the
// web view that started it, the event name and its payload.
class DownloadKeeper {
 public:
  using Tell = std::function<void(WebKitWebView*, std::string_view event, const Json& payload)>;

  explicit DownloadKeeper(Tell tell) : tell_(std::move(tell)) {}
  DownloadKeeper(const DownloadKeeper&) = delete;
  DownloadKeeper& operator=(const DownloadKeeper&) = delete;

  // Connects to the context's "download-started"; the keeper must outlive it.
  void watch(WebKitWebContext* context);

 private:
  static void on_download_started(WebKitWebContext*, WebKitDownload* download, gpointer self);

  Tell tell_;
};

}  // namespace vindra::platform
