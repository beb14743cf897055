/*
 * Stages a package as a temporary file in the target's own folder, then puts it in place with a
 * rename. The order is create_beside, writing through fd(), finish_writing, install; install calls
 * finish_writing itself if that was not done. A non-empty path_ means the object owns a file on
 * disk, and its destructor deletes it.
 */
#include "platform/update_install.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <utility>

#include "platform/error_text.h"

namespace vindra::platform {

namespace {

std::string error_text(int error) { return system_error_text(error); }

// The staged file's name: this prefix and six random characters.
constexpr std::size_t kRandomPartLength = 6;
// "/opt/app/tool" gives ".tool.update-". A target without a slash works too, since npos + 1 is 0.
std::string staged_prefix(const std::string& target) { return "." + target.substr(target.rfind('/') + 1) + ".update-"; }

std::string folder_of(const std::string& path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

Error cannot_install_here(const std::string& folder, int error) {
  return make_error("A atualização não pode ser instalada neste local (" + folder + "): " + error_text(error));
}

}  // namespace

// Matches by name alone and cannot tell a leftover from a file in use, so call it while no package
// is staged for this target. An unreadable folder yields no entries.
void remove_stale_packages(const std::string& target) {
  const std::string prefix = staged_prefix(target);
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder_of(target), ec)) {
    const std::string name = entry.path().filename().string();
    if (name.size() == prefix.size() + kRandomPartLength && name.starts_with(prefix)) {
      std::error_code ignored;
      std::filesystem::remove(entry.path(), ignored);
    }
  }
}

Result<StagedPackage> StagedPackage::create_beside(const std::string& target) {
  const std::string folder = folder_of(target);
  std::string pattern = folder + "/" + staged_prefix(target) + "XXXXXX";
  // mkostemp replaces the X's in `pattern`, which then holds the real path.
  int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) return cannot_install_here(folder, errno);
  return StagedPackage(std::move(pattern), target, fd);
}

StagedPackage::StagedPackage(StagedPackage&& other) noexcept
    : path_(std::move(other.path_)), target_(std::move(other.target_)), fd_(std::exchange(other.fd_, -1)) {
  // A moved-from string may keep its text, and the old object's destructor would then delete the
  // file.
  other.path_.clear();
}

StagedPackage& StagedPackage::operator=(StagedPackage&& other) noexcept {
  if (this != &other) {
    discard();
    path_ = std::exchange(other.path_, std::string());
    target_ = std::move(other.target_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

StagedPackage::~StagedPackage() { discard(); }

void StagedPackage::discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!path_.empty()) ::unlink(path_.c_str());
  path_.clear();
}

// Does nothing once closed. The first failure is the one reported, and fd_ is dropped even when
// close fails, since the descriptor must not be closed twice.
Status StagedPackage::finish_writing() {
  if (fd_ < 0) return {};
  int failed = ::fsync(fd_) != 0 ? errno : 0;
  if (::close(fd_) != 0 && !failed) failed = errno;
  fd_ = -1;
  if (failed) return make_error("Não foi possível gravar a atualização: " + error_text(failed));
  return {};
}

Status StagedPackage::install() {
  // The data must be on disk before the rename, or a crash could leave the target name on
  // incomplete contents.
  if (Status written = finish_writing(); !written) return written;
  if (::chmod(path_.c_str(), 0755) != 0 || ::rename(path_.c_str(), target_.c_str()) != 0) {
    return cannot_install_here(folder_of(target_), errno);
  }
  path_.clear();  // it is the executable now
  // The rename itself reaches the disk with the folder.
  int folder = ::open(folder_of(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // A failure here goes unreported, because the new executable is already in place.
  if (folder >= 0) {
    ::fsync(folder);
    ::close(folder);
  }
  return {};
}

}  // namespace vindra::platform
