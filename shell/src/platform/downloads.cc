/*
 * Gives each download of a web context a file of its own and reports its end to the page. When a
 * download starts, a DownloadRun is attached to it, and the signal handlers share that record:
 * choosing the destination reserves an empty file and notes its path, a failure sets a flag, and
 * the finish handler reads both to build the event. WebKit ends a cancelled or failed download
 * with "failed" and then "finished", so the finish handler is where leftovers are removed and the
 * page is told.
 */
#include "platform/downloads.h"

#include <fcntl.h>
#include <glib/gstdio.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/gobject.h"

namespace vindra::platform {
namespace {

// Two-part extensions kept whole when a name is numbered: the last part is a
// container ("json", "gz", ...) and the part before it says what it holds.
constexpr std::array<std::string_view, 5> kOuterExtensions = {"json", "gz", "bz2", "xz", "zst"};

// True for 1 to 8 ASCII letters. "vindra" and "tar" pass, but "v2" does not, so "dados.v2.json" is
// split before ".json" alone.
bool letters_only(std::string_view text) {
  if (text.empty() || text.size() > 8) return false;
  for (char c : text) {
    if (!g_ascii_isalpha(c)) return false;
  }
  return true;
}

// Where the extension of `name` begins (name.size() when it has none). A
// leading dot starts a hidden name, not an extension.
std::size_t extension_start(std::string_view name) {
  std::size_t last = name.rfind('.');
  if (last == std::string_view::npos || last == 0) return name.size();
  // A lower-case copy, so that "DADOS.TAR.GZ" is split like "dados.tar.gz".
  GCharPtr outer(g_ascii_strdown(name.data() + last + 1, static_cast<gssize>(name.size() - last - 1)));
  bool container = false;
  for (std::string_view candidate : kOuterExtensions) container = container || candidate == outer.get();
  if (!container) return last;
  // In "pagina.vindra.json" last is 13 and inner is 6, so the name splits before ".vindra.json".
  // In ".vindra.json" inner is 0, a hidden name's dot, and the split stays at 7.
  std::size_t inner = name.rfind('.', last - 1);
  if (inner == std::string_view::npos || inner == 0 || !letters_only(name.substr(inner + 1, last - inner - 1))) {
    return last;
  }
  return inner;
}

constexpr int kMaxNumbered = 9999;

// What one download needs between its signals; freed with the download.
struct DownloadRun {
  // Points at the keeper's own tell_, so the keeper must still exist when the download ends.
  DownloadKeeper::Tell* tell = nullptr;
  std::string file_name;
  std::filesystem::path reserved;  // the file made for it, empty until then
  bool failed = false;
};

// Null when no web view started the download; callers must check.
WebKitWebView* view_of(WebKitDownload* download) { return webkit_download_get_web_view(download); }

gboolean on_decide_destination(WebKitDownload* download, const gchar* suggested, gpointer run_ptr) {
  auto* run = static_cast<DownloadRun*>(run_ptr);
  run->file_name = download_file_name(suggested ? suggested : "");
  Result<std::filesystem::path> path = reserve_download_path(download_folder(), run->file_name);
  if (!path) {
    std::fprintf(stderr, "Could not save a download: %s\n", path.error().c_str());
    webkit_download_cancel(download);
    // TRUE marks the signal as handled, after a cancel too, so no other destination is chosen.
    return TRUE;
  }
  // From here on an empty file exists on disk; on_finished needs this path to remove it if the
  // download fails.
  run->reserved = *path;
  // The page is told the name really used, which may be a numbered one such as "notas (1).html".
  run->file_name = path->filename().string();
  GErrorHolder error;
  GCharPtr uri(g_filename_to_uri(path->c_str(), nullptr, error.out()));
  if (!uri) {
    std::fprintf(stderr, "Could not save a download: %s\n", error.message().c_str());
    webkit_download_cancel(download);
    return TRUE;
  }
  // The empty file was made here to hold the name; the download fills it.
  webkit_download_set_allow_overwrite(download, TRUE);
  webkit_download_set_destination(download, uri.get());
  return TRUE;
}

void on_failed(WebKitDownload*, GError* error, gpointer run_ptr) {
  auto* run = static_cast<DownloadRun*>(run_ptr);
  run->failed = true;
  std::fprintf(stderr, "Could not save a download: %s\n", error && error->message ? error->message : "unknown error");
}

void on_finished(WebKitDownload* download, gpointer run_ptr) {
  auto* run = static_cast<DownloadRun*>(run_ptr);
  Json payload = {{"fileName", run->file_name}, {"path", nullptr}};
  if (run->failed) {
    // Nothing was written into the name held for it: it is given back.
    std::error_code ignored;
    // On an error file_size returns the largest possible value, not 0, so a file that is missing
    // or unreadable is left alone, as is one that already holds data.
    if (!run->reserved.empty() && std::filesystem::file_size(run->reserved, ignored) == 0) {
      std::filesystem::remove(run->reserved, ignored);
    }
  } else {
    payload["path"] = run->reserved.string();
  }
  if (WebKitWebView* view = view_of(download)) (*run->tell)(view, kDownloadFinished, payload);
}

}  // namespace

std::filesystem::path download_folder() {
  if (const char* folder = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD); folder && *folder) return folder;
  return std::filesystem::path(g_get_home_dir()) / "Downloads";
}

// GLib's basename of an empty text is ".", and of "/" is "/"; neither can name a file, so both
// become "download". "pasta/notas.html" becomes "notas.html", which keeps the result inside the
// folder it is joined to.
std::string download_file_name(std::string_view suggested) {
  GCharPtr base(g_path_get_basename(std::string(suggested).c_str()));
  std::string name = base ? base.get() : "";
  if (name.empty() || name == "." || name == ".." || name == G_DIR_SEPARATOR_S) return "download";
  return name;
}

std::string numbered_file_name(std::string_view name, int n) {
  if (n <= 0) return std::string(name);
  std::size_t split = extension_start(name);
  std::string numbered(name.substr(0, split));
  numbered += " (" + std::to_string(n) + ")";
  numbered += name.substr(split);
  return numbered;
}

Result<std::filesystem::path> reserve_download_path(const std::filesystem::path& folder, std::string_view name) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) return make_error("Could not create " + folder.string() + ": " + error.message());
  // n = 0 tries the plain name first, then " (1)" up to " (9999)".
  for (int n = 0; n <= kMaxNumbered; ++n) {
    std::filesystem::path path = folder / numbered_file_name(name, n);
    // O_EXCL makes the check and the creation one step: if the name exists the call fails with
    // EEXIST, even against another process. Testing for the file first would leave a gap between
    // the two.
    int fd = g_open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      close(fd);
      return path;
    }
    // Only a taken name is worth another number; a missing permission or a full disk would fail
    // the same way for the rest.
    if (errno != EEXIST) return make_error("Could not create " + path.string() + ": " + std::strerror(errno));
  }
  return make_error("Every numbered name for " + std::string(name) + " is taken in " + folder.string());
}

void DownloadKeeper::watch(WebKitWebContext* context) {
  g_signal_connect(context, "download-started", G_CALLBACK(&DownloadKeeper::on_download_started), this);
}

void DownloadKeeper::on_download_started(WebKitWebContext*, WebKitDownload* download, gpointer self) {
  auto* run = new DownloadRun{&static_cast<DownloadKeeper*>(self)->tell_};
  // The run lives as long as the download object.
  g_object_set_data_full(G_OBJECT(download), "vindra-download-run", run,
                         [](gpointer data) { delete static_cast<DownloadRun*>(data); });
  g_signal_connect(download, "decide-destination", G_CALLBACK(&on_decide_destination), run);
  g_signal_connect(download, "failed", G_CALLBACK(&on_failed), run);
  g_signal_connect(download, "finished", G_CALLBACK(&on_finished), run);
}

}  // namespace vindra::platform
