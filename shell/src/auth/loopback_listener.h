#pragma once
// The loopback HTTP listener that receives the provider's redirect: IPv4
// 127.0.0.1 only. Connections are served side by side, each with its own
// deadline and size bound, so idle ones (a browser's pre-connects, or any
// local program) cannot hold the one that brings the code.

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

// The bytes of a complete answer that closes the connection.
std::string http_response(std::string_view status_line, std::string_view body);
// Writes the whole answer and closes the connection; failures are ignored.
void write_response(Socket connection, std::string_view status_line, std::string_view body);

// The code and the browser's connection that brought it, held open until the
// sign-in knows its outcome, so the browser never says "done" for a sign-in
// that then fails.
struct ReceivedCode {
  std::string code;
  Socket browser;
};

// Shows the browser the outcome of the sign-in: the success page, or the
// error page with the failure's text.
void answer_browser(Socket browser, const Status& outcome);

class LoopbackListener {
 public:
  // The first of `ports` that can be bound (0: any free port).
  static Result<LoopbackListener> bind_loopback(const std::vector<int>& ports = kLoopbackPorts);

  int port() const { return port_; }
  std::string redirect_uri() const;

  // Serves connections until one brings the code (the result, with its
  // connection still open) or ends the sign-in (the error text): the
  // deadline, a listener failure, the provider's refusal, a missing code, or
  // `cancel` firing.
  Result<ReceivedCode> wait_for_code(const std::string& expected_state, std::chrono::steady_clock::time_point deadline,
                                     const CancelSignal& cancel);

  void close() { socket_.reset(); }

 private:
  LoopbackListener(Socket socket, int port) : socket_(std::move(socket)), port_(port) {}
  Socket socket_;
  int port_ = 0;
};

}  // namespace vindra::auth
