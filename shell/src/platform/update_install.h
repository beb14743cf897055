#pragma once
// A package file staged beside the executable it will replace, so that the
// replacement is one rename on the same file system.

#include <string>

#include "platform/result.h"

namespace vindra::platform {

// Removes the staged packages a process that was killed left beside `target`.
void remove_stale_packages(const std::string& target);

class StagedPackage {
 public:
  // A new private (0600) file in the folder of `target`. An error says the
  // update cannot be installed there.
  static Result<StagedPackage> create_beside(const std::string& target);

  StagedPackage(StagedPackage&& other) noexcept;
  StagedPackage& operator=(StagedPackage&& other) noexcept;
  StagedPackage(const StagedPackage&) = delete;
  StagedPackage& operator=(const StagedPackage&) = delete;
  ~StagedPackage();  // removes the file unless it was installed

  int fd() const { return fd_; }
  const std::string& path() const { return path_; }

  // Flushes the written bytes to disk and closes the file.
  Status finish_writing();
  // Makes the file executable (0755) and renames it over `target_`, atomically.
  Status install();

 private:
  StagedPackage(std::string path, std::string target, int fd)
      : path_(std::move(path)), target_(std::move(target)), fd_(fd) {}
  void discard();

  std::string path_;
  std::string target_;
  int fd_ = -1;
};

}  // namespace vindra::platform
