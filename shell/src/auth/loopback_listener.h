#pragma once
// The loopback HTTP listener that receives the provider's redirect: IPv4
// 127.0.0.1 only, one connection at a time, each answered and closed.

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "auth/login_coordinator.h"
#include "platform/result.h"

namespace vindra::auth {

inline const std::vector<int> kLoopbackPorts = {53682, 53683};
inline constexpr std::chrono::seconds kSignInDeadline{300};

// An owned file descriptor.
class Socket {
 public:
  Socket() = default;
  explicit Socket(int fd) : fd_(fd) {}
  Socket(Socket&& other) noexcept;
  Socket& operator=(Socket&& other) noexcept;
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  ~Socket() { reset(); }
  int fd() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  void reset();

 private:
  int fd_ = -1;
};

// Writes the whole answer and closes the connection; failures are ignored.
void write_response(Socket connection, std::string_view status_line, std::string_view body);

class LoopbackListener {
 public:
  // The first of `ports` that can be bound (0: any free port).
  static Result<LoopbackListener> bind_loopback(const std::vector<int>& ports = kLoopbackPorts);

  int port() const { return port_; }
  std::string redirect_uri() const;

  // Answers connections until one brings the code (the result) or ends the
  // sign-in (the error text): the deadline, a listener failure, the
  // provider's refusal, a missing code, or `cancel` firing.
  Result<std::string> wait_for_code(const std::string& expected_state,
                                    std::chrono::steady_clock::time_point deadline, const CancelSignal& cancel);

  void close() { socket_.reset(); }

 private:
  LoopbackListener(Socket socket, int port) : socket_(std::move(socket)), port_(port) {}
  Socket socket_;
  int port_ = 0;
};

}  // namespace vindra::auth
