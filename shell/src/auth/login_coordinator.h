#pragma once
// At most one sign-in waits for the browser at a time: a new one cancels the
// waiting one and takes over once its listener is closed, so the loopback
// ports are free again and an abandoned browser tab cannot finish an old
// sign-in behind the user's back.

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

#include "platform/result.h"

namespace vindra::auth {

// A file descriptor that becomes readable once fired; poll() it beside
// sockets. It carries the text that ends the cancelled sign-in.
class CancelSignal {
 public:
  static Result<std::shared_ptr<CancelSignal>> create();
  ~CancelSignal();
  CancelSignal(const CancelSignal&) = delete;
  CancelSignal& operator=(const CancelSignal&) = delete;
  // The first reason given is kept.
  void fire(const std::string& reason);
  std::string reason() const;
  int fd() const { return fd_; }

 private:
  explicit CancelSignal(int fd) : fd_(fd) {}
  int fd_;
  mutable std::mutex mutex_;
  std::string reason_;
};

class LoginCoordinator {
 public:
  // Held by the sign-in while its listener is open.
  class Turn {
   public:
    Turn() = default;
    Turn(Turn&& other) noexcept;
    Turn& operator=(Turn&& other) noexcept;
    ~Turn();
    const CancelSignal& cancel() const { return *signal_; }

   private:
    friend class LoginCoordinator;
    Turn(LoginCoordinator* owner, std::shared_ptr<CancelSignal> signal) : owner_(owner), signal_(std::move(signal)) {}
    LoginCoordinator* owner_ = nullptr;
    std::shared_ptr<CancelSignal> signal_;
  };

  // Cancels the sign-in still waiting, waits until it has let go, and makes
  // the caller the waiting one. The error is the text that ends the sign-in.
  Result<Turn> begin_waiting();

  // The program is quitting: the waiting sign-in ends now and later ones end
  // as soon as they would wait, so no task holds the runtime for minutes.
  void shut_down();

 private:
  void finish(const CancelSignal* signal);
  std::mutex mutex_;
  std::condition_variable released_;
  std::shared_ptr<CancelSignal> current_;
  bool closed_ = false;
};

}  // namespace vindra::auth
