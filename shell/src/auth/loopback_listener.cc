#include "auth/loopback_listener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "auth/callback_page.h"

namespace vindra::auth {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kReadLimit = 16384;
constexpr std::chrono::seconds kReadWait{5};
constexpr std::chrono::seconds kWriteWait{5};
constexpr std::chrono::seconds kDrainWait{1};

const std::string kTooSlow = "O login demorou demais. Tente novamente.";

std::string listener_failure(int error) {
  return "Não foi possível receber o login: " + std::string(std::strerror(error));
}

int milliseconds_until(Clock::time_point end) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
  if (left <= 0) return 0;
  return left > 60'000 ? 60'000 : static_cast<int>(left);
}

// Waits until `fd` has `events` or `end` passes. -1: cancelled; 0: time is up; 1: ready.
int wait_for(int fd, short events, Clock::time_point end, const CancelSignal* cancel) {
  for (;;) {
    pollfd fds[2] = {{fd, events, 0}, {cancel ? cancel->fd() : -1, POLLIN, 0}};
    int timeout = milliseconds_until(end);
    int n = poll(fds, cancel ? 2 : 1, timeout);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return 1;  // let the following call report the error
    if (cancel && fds[1].revents) return -1;
    if (fds[0].revents) return 1;
    if (Clock::now() >= end) return 0;
  }
}

enum class ReadOutcome { Data, Dropped, Cancelled };

// Reads until the end of the request line, the size limit, the end of the
// stream or five seconds, whichever comes first. Only the request line matters,
// and a browser may deliver it in more than one piece.
ReadOutcome read_request_line(int fd, const CancelSignal& cancel, std::string& out) {
  Clock::time_point end = Clock::now() + kReadWait;
  char buffer[kReadLimit];
  for (;;) {
    int ready = wait_for(fd, POLLIN, end, &cancel);
    if (ready < 0) return ReadOutcome::Cancelled;
    if (ready == 0) return out.empty() ? ReadOutcome::Dropped : ReadOutcome::Data;
    ssize_t n = recv(fd, buffer, kReadLimit - out.size(), 0);
    if (n < 0) {
      if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
      return ReadOutcome::Dropped;
    }
    if (n == 0) return ReadOutcome::Data;
    out.append(buffer, static_cast<std::size_t>(n));
    if (std::memchr(buffer, '\n', static_cast<std::size_t>(n)) || out.size() >= kReadLimit) return ReadOutcome::Data;
  }
}

}  // namespace

Socket::Socket(Socket&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

Socket& Socket::operator=(Socket&& other) noexcept {
  if (this != &other) {
    reset();
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

void Socket::reset() {
  if (fd_ >= 0) ::close(std::exchange(fd_, -1));
}

void write_response(Socket connection, std::string_view status_line, std::string_view body) {
  std::string answer = "HTTP/1.1 " + std::string(status_line) + "\r\n" +
                       "Content-Type: text/html; charset=utf-8\r\n" +
                       "Content-Length: " + std::to_string(body.size()) + "\r\n" +
                       "Connection: close\r\n" +
                       "Cache-Control: no-store\r\n\r\n";
  answer.append(body);

  int fd = connection.fd();
  Clock::time_point end = Clock::now() + kWriteWait;
  std::size_t sent = 0;
  while (sent < answer.size()) {
    ssize_t n = send(fd, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
    if (n > 0) {
      sent += static_cast<std::size_t>(n);
    } else if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (wait_for(fd, POLLOUT, end, nullptr) == 0) return;
    } else {
      return;
    }
  }
  // Closing with unread request bytes pending would reset the connection and
  // could discard the page before the browser shows it; let the browser close first.
  shutdown(fd, SHUT_WR);
  Clock::time_point drain_end = Clock::now() + kDrainWait;
  char sink[4096];
  while (wait_for(fd, POLLIN, drain_end, nullptr) == 1) {
    ssize_t n = recv(fd, sink, sizeof sink, 0);
    if (n > 0) continue;
    if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
    break;
  }
}

Result<LoopbackListener> LoopbackListener::bind_loopback(const std::vector<int>& ports) {
  for (int port : ports) {
    Socket socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!socket) continue;
    int on = 1;
    setsockopt(socket.fd(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(socket.fd(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) continue;
    if (listen(socket.fd(), SOMAXCONN) != 0) continue;
    socklen_t length = sizeof address;
    if (getsockname(socket.fd(), reinterpret_cast<sockaddr*>(&address), &length) != 0) continue;
    return LoopbackListener(std::move(socket), ntohs(address.sin_port));
  }
  return make_error("As portas locais do login estão ocupadas. Feche outro Vindra e tente novamente.");
}

std::string LoopbackListener::redirect_uri() const {
  return "http://127.0.0.1:" + std::to_string(port_) + std::string(kCallbackPath);
}

Result<std::string> LoopbackListener::wait_for_code(const std::string& expected_state, Clock::time_point deadline,
                                                    const CancelSignal& cancel) {
  for (;;) {
    if (Clock::now() >= deadline) return make_error(kTooSlow);
    int ready = wait_for(socket_.fd(), POLLIN, deadline, &cancel);
    if (ready < 0) return make_error(cancel.reason());
    if (ready == 0) return make_error(kTooSlow);

    Socket connection(accept4(socket_.fd(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
    if (!connection) {
      int error = errno;
      if (error == EINTR || error == EAGAIN || error == EWOULDBLOCK || error == ECONNABORTED) continue;
      return make_error(listener_failure(error));
    }

    std::string request;
    ReadOutcome outcome = read_request_line(connection.fd(), cancel, request);
    if (outcome == ReadOutcome::Cancelled) return make_error(cancel.reason());
    if (outcome == ReadOutcome::Dropped) continue;

    CallbackReply reply = answer_callback(request, expected_state);
    write_response(std::move(connection), reply.status_line, reply.body);
    switch (reply.next) {
      case CallbackReply::Next::KeepWaiting: continue;
      case CallbackReply::Next::Fail: return make_error(reply.value);
      case CallbackReply::Next::Succeed: return reply.value;
    }
  }
}

}  // namespace vindra::auth
