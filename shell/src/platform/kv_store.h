#pragma once
// Key-value stores persisted as JSON files in the application data directory.
// Writes are atomic (temporary file, fsync, rename); a file that cannot be
// read is moved aside rather than overwritten.

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/facility.h"
#include "platform/json.h"
#include "platform/result.h"

namespace vindra::platform {

class KeyValueStore {
 public:
  // Opens (and loads, if present) `directory / file_name`. Never fails: an
  // unreadable file (damaged, nested too deeply, too large, or not a regular
  // file) is renamed to "<name>.unreadable-<unix time>" and the
  // store starts empty.
  static std::shared_ptr<KeyValueStore> open(const std::filesystem::path& directory, const std::string& file_name);

  std::optional<Json> get(const std::string& key) const;
  void set(const std::string& key, Json value);
  void remove(const std::string& key);
  // Writes the whole store to disk. Returns the exact failure text.
  Status save();

  const std::filesystem::path& path() const { return path_; }

 private:
  explicit KeyValueStore(std::filesystem::path path) : path_(std::move(path)) {}
  std::filesystem::path path_;
  mutable std::mutex mutex_;
  Json entries_ = Json::object();
};

// The whole content of `path`; nothing when the file does not exist. Only a
// regular file of at most kMaxJsonBytes is read; any other failure carries
// its reason.
Result<std::optional<std::string>> read_file_if_exists(const std::filesystem::path& path);

// Writes `contents` to `path` atomically: a temporary file beside it, fsync,
// rename, then fsync of the directory.
Status write_file_atomically(const std::filesystem::path& path, const std::string& contents);

// Removes the temporary files that writes of `path` left behind when the
// process was killed in the middle of one. Called before the file's first use.
void remove_stale_temporaries(const std::filesystem::path& path);

// The key-value store facility: opens stores by name in the application data
// directory (known once the application is built), one instance per file.
class KeyValueStoreFacility : public Facility {
 public:
  KeyValueStoreFacility() = default;
  // For tests and tools: a fixed directory instead of the application's.
  explicit KeyValueStoreFacility(std::filesystem::path data_directory) : data_directory_(std::move(data_directory)) {}
  std::string_view name() const override { return "key-value-store"; }
  // Takes the application's data directory unless one was given.
  Status initialize(Application& app) override;
  // Fails when the data directory is not known.
  Result<std::shared_ptr<KeyValueStore>> store(const std::string& file_name);
  const std::filesystem::path& data_directory() const { return data_directory_; }

 private:
  std::filesystem::path data_directory_;
  std::mutex mutex_;
  std::map<std::string, std::shared_ptr<KeyValueStore>> open_;
};

}  // namespace vindra::platform
