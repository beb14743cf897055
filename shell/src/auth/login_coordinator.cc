/*
 * Passes a single turn from one sign-in to the next through current_, guarded by mutex_.
 * begin_waiting() fires the holder's signal and sleeps until that Turn is destroyed or
 * overwritten, which calls finish() and wakes the sleepers. Once shut_down() has set closed_, no
 * further turn is handed out. The coordinator must outlive its Turns, which keep a plain pointer
 * to it.
 */
#include "auth/login_coordinator.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <utility>

namespace vindra::auth {
namespace {

const std::string kReplaced = "O login foi cancelado porque outro login começou.";
const std::string kClosing = "O login foi cancelado porque o Vindra está fechando.";

}  // namespace

Result<std::shared_ptr<CancelSignal>> CancelSignal::create() {
  int fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (fd < 0) return make_error(std::strerror(errno));
  return std::shared_ptr<CancelSignal>(new CancelSignal(fd));
}

CancelSignal::~CancelSignal() { close(fd_); }

void CancelSignal::fire(const std::string& reason) {
  {
    std::lock_guard lock(mutex_);
    if (!reason_.empty()) return;
    reason_ = reason;
  }
  // Written after reason_ is set, so a thread woken by poll() finds the text in place.
  std::uint64_t one = 1;
  [[maybe_unused]] auto written = write(fd_, &one, sizeof one);
}

std::string CancelSignal::reason() const {
  std::lock_guard lock(mutex_);
  return reason_;
}

LoginCoordinator::Turn::Turn(Turn&& other) noexcept
    : owner_(std::exchange(other.owner_, nullptr)), signal_(std::move(other.signal_)) {}

LoginCoordinator::Turn& LoginCoordinator::Turn::operator=(Turn&& other) noexcept {
  if (this != &other) {
    if (owner_) owner_->finish(signal_.get());
    owner_ = std::exchange(other.owner_, nullptr);
    signal_ = std::move(other.signal_);
  }
  return *this;
}

LoginCoordinator::Turn::~Turn() {
  if (owner_) owner_->finish(signal_.get());
}

Result<LoginCoordinator::Turn> LoginCoordinator::begin_waiting() {
  auto signal = CancelSignal::create();
  if (!signal) return make_error("Não foi possível receber o login: " + signal.error());
  std::unique_lock lock(mutex_);
  // Several sign-ins may be asleep here. If another takes the turn first, this one finds current_
  // set again and cancels that new holder too.
  while (current_ && !closed_) {
    current_->fire(kReplaced);
    released_.wait(lock);
  }
  if (closed_) return make_error(kClosing);
  current_ = *signal;
  return Turn(this, std::move(*signal));
}

void LoginCoordinator::shut_down() {
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
    if (current_) current_->fire(kClosing);
  }
  released_.notify_all();
}

void LoginCoordinator::finish(const CancelSignal* signal) {
  {
    std::lock_guard lock(mutex_);
    if (current_.get() == signal) current_.reset();
  }
  released_.notify_all();
}

}  // namespace vindra::auth
