/*
 * Keeps JSON objects in memory, each behind a mutex and backed by one file. Opening a store clears
 * leftover temporaries, reads the file under a size limit and parses it within the JSON bounds;
 * content that fails on the way is moved aside and the store begins empty. Edits stay in memory
 * until a save serialises the whole object and replaces the file by rename. The facility hands out
 * one shared store per file name, so callers using the same name share entries and lock.
 */
#include "platform/kv_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "platform/application.h"
#include "platform/error_text.h"

namespace vindra::platform {

namespace fs = std::filesystem;

namespace {

// Closes a descriptor when it goes out of scope.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() { reset(); }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  // Closes now and reports the close's own failure (which may be a write error).
  int close_now() {
    // The descriptor is forgotten before the close, so the destructor cannot close the same number
    // again, even when this close reports an error.
    int fd = fd_;
    fd_ = -1;
    return ::close(fd);
  }
  void reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

Status write_all(int fd, const std::string& contents) {
  const char* data = contents.data();
  std::size_t left = contents.size();
  while (left > 0) {
    // The kernel may take fewer bytes than offered, so the loop moves past what was taken: of 10
    // bytes with 4 written, the next call offers the remaining 6.
    ssize_t n = ::write(fd, data, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return make_error(system_error_text(errno));
    }
    data += n;
    left -= static_cast<std::size_t>(n);
  }
  return {};
}

constexpr const char* kNotARegularFile = "não é um arquivo comum";
constexpr const char* kFileTooLarge = "o arquivo é grande demais";
// Stored files are small records; a larger one was not written by this program.
constexpr std::uint64_t kMaxStoredFileBytes = kMaxJsonBytes;

// The name of a write's temporary file is this prefix and six random characters.
constexpr std::size_t kTemporarySuffixLength = 6;
// For "a.json" this gives ".a.json.tmp-". Writing and cleaning up both build on it, so a change
// here leaves older temporaries unrecognised.
std::string temporary_prefix(const fs::path& path) { return "." + path.filename().string() + ".tmp-"; }

Status sync_directory(const fs::path& directory) {
  FileDescriptor fd(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd) return make_error(system_error_text(errno));
  // Some file systems cannot sync a directory; the rename itself has happened.
  if (::fsync(fd.get()) != 0 && errno != EINVAL) return make_error(system_error_text(errno));
  return {};
}

}  // namespace

Result<std::optional<std::string>> read_file_if_exists(const fs::path& path) {
  // Not blocking on the open itself, so a FIFO in the file's place cannot
  // hold the start; anything but a regular file is refused before a read.
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (!fd) {
    // Only a missing file counts as "nothing there"; a permission error, for instance, is a
    // failure, and open() then treats the file as unreadable.
    if (errno == ENOENT) return std::optional<std::string>();
    return make_error(system_error_text(errno));
  }
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) return make_error(system_error_text(errno));
  if (!S_ISREG(info.st_mode)) return make_error(kNotARegularFile);
  if (static_cast<std::uint64_t>(info.st_size) > kMaxStoredFileBytes) return make_error(kFileTooLarge);
  std::string text;
  char buffer[16384];
  while (true) {
    ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      return make_error(system_error_text(errno));
    }
    text.append(buffer, static_cast<std::size_t>(n));
    // Checked again while reading, because the file can grow after fstat reported its size.
    if (text.size() > kMaxStoredFileBytes) return make_error(kFileTooLarge);
  }
  return std::optional<std::string>(std::move(text));
}

Status write_file_atomically(const fs::path& path, const std::string& contents) {
  fs::path directory = path.has_parent_path() ? path.parent_path() : fs::path(".");
  std::error_code ec;
  fs::create_directories(directory, ec);
  if (ec) return make_error(system_error_text(ec.value()));

  // The temporary shares the target's directory because rename cannot cross file systems. mkostemp
  // overwrites the six X's in place, hence the writable, terminated copy below.
  std::string temp_name = (directory / (temporary_prefix(path) + "XXXXXX")).string();
  std::vector<char> temp_path(temp_name.begin(), temp_name.end());
  temp_path.push_back('\0');
  FileDescriptor fd(::mkostemp(temp_path.data(), O_CLOEXEC));
  if (!fd) return make_error(system_error_text(errno));

  auto discard = [&](std::string error) -> Status {
    fd.reset();
    ::unlink(temp_path.data());
    return make_error(std::move(error));
  };
  if (auto written = write_all(fd.get(), contents); !written) return discard(written.error());
  // The data has to reach the disk before the rename, or a crash could leave the final name on an
  // incomplete file.
  if (::fsync(fd.get()) != 0) return discard(system_error_text(errno));
  if (fd.close_now() != 0) return discard(system_error_text(errno));
  if (::rename(temp_path.data(), path.c_str()) != 0) return discard(system_error_text(errno));
  // The new contents are already in place here, so an error from this sync does not mean that the
  // old file is still there.
  return sync_directory(directory);
}

void remove_stale_temporaries(const fs::path& path) {
  const std::string prefix = temporary_prefix(path);
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(path.has_parent_path() ? path.parent_path() : ".", ec)) {
    const std::string name = entry.path().filename().string();
    // The exact length is required as well as the prefix, so a file whose name merely starts the
    // same way is left alone.
    if (name.size() == prefix.size() + kTemporarySuffixLength && name.starts_with(prefix)) {
      std::error_code ignored;
      fs::remove(entry.path(), ignored);
    }
  }
}

std::shared_ptr<KeyValueStore> KeyValueStore::open(const fs::path& directory, const std::string& file_name) {
  // The constructor is private, which rules out make_shared here.
  std::shared_ptr<KeyValueStore> store(new KeyValueStore(directory / file_name));
  remove_stale_temporaries(store->path_);
  auto text = read_file_if_exists(store->path_);
  // Success holding an empty optional means there is no file. A read failure makes `text` itself
  // false and falls through to the move aside.
  if (text && !*text) return store;  // no file yet

  if (text) {
    std::optional<Json> parsed = parse_bounded_json(**text);
    // A valid array or bare number is turned away too, because the entries must be an object for
    // lookups by key.
    if (parsed && parsed->is_object()) {
      store->entries_ = std::move(*parsed);
      return store;
    }
  }

  // Keep the bytes for whoever wants to look at them; the store starts empty
  // and the next save writes a fresh file.
  auto seconds =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  fs::path aside = store->path_;
  aside += ".unreadable-" + std::to_string(seconds);
  if (::rename(store->path_.c_str(), aside.c_str()) == 0) {
    std::fprintf(stderr, "Could not read %s; moved it aside to %s\n", store->path_.c_str(), aside.c_str());
  } else {
    std::fprintf(stderr, "Could not move the unreadable file %s aside: %s\n", store->path_.c_str(),
                 system_error_text(errno).c_str());
  }
  return store;
}

std::optional<Json> KeyValueStore::get(const std::string& key) const {
  std::lock_guard lock(mutex_);
  auto it = entries_.find(key);
  if (it == entries_.end()) return std::nullopt;
  // The value is copied out under the lock, so a later set() does not alter what the caller holds.
  return *it;
}

void KeyValueStore::set(const std::string& key, Json value) {
  std::lock_guard lock(mutex_);
  entries_[key] = std::move(value);
}

void KeyValueStore::remove(const std::string& key) {
  std::lock_guard lock(mutex_);
  entries_.erase(key);
}

Status KeyValueStore::save() {
  // Held through the write so that concurrent saves reach the disk in order.
  std::lock_guard lock(mutex_);
  // Invalid UTF-8 in a string is written as the replacement character; the default handler would
  // throw instead.
  std::string text = entries_.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
  Status written = write_file_atomically(path_, text);
  if (!written)
    return make_error("Não foi possível gravar " + path_.filename().string() + ": " + written.error() + ".");
  return {};
}

Status KeyValueStoreFacility::initialize(Application& app) {
  if (data_directory_.empty()) data_directory_ = app.paths().data_dir;
  return {};
}

Result<std::shared_ptr<KeyValueStore>> KeyValueStoreFacility::store(const std::string& file_name) {
  if (data_directory_.empty()) return make_error("O diretório de dados do Vindra não é conhecido.");
  std::lock_guard lock(mutex_);
  // A new name gets an empty slot, which is filled while the lock is still held, so two threads
  // asking for one name receive the same instance.
  auto& slot = open_[file_name];
  if (!slot) slot = KeyValueStore::open(data_directory_, file_name);
  return slot;
}

}  // namespace vindra::platform
