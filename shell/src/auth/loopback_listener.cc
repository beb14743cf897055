/*
 * Binds a loopback port and runs one poll() loop until a request settles the sign-in.
 * bind_loopback() opens the listening socket, redirect_uri() gives the matching address, and
 * wait_for_code() moves accepted connections through Reading, Writing and Draining.
 * answer_callback() judges each request and decides whether the wait goes on. On success the
 * browser's socket leaves with the code, and answer_browser() later writes the page through
 * write_response(), which serves that one connection outside the loop.
 */
#include "auth/loopback_listener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "auth/callback_page.h"
#include "platform/error_text.h"

namespace vindra::auth {
namespace {

using Clock = std::chrono::steady_clock;

// Bounds the whole request of one connection, not a single recv().
constexpr std::size_t kReadLimit = 16384;
constexpr std::chrono::seconds kReadWait{5};
constexpr std::chrono::seconds kWriteWait{5};
constexpr std::chrono::seconds kDrainWait{1};

const std::string kTooSlow = "O login demorou demais. Tente novamente.";

std::string listener_failure(int error) {
  return "Não foi possível receber o login: " + platform::system_error_text(error) + ".";
}

// The cap keeps the value within an int, so a timeout from poll() does not prove that `end` has
// passed. With 300 seconds left this returns 60000, and callers look at the clock again and wait
// once more.
int milliseconds_until(Clock::time_point end) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
  if (left <= 0) return 0;
  return left > 60'000 ? 60'000 : static_cast<int>(left);
}

// Waits until `fd` has `events` or `end` passes; false when the time is up.
bool wait_for(int fd, short events, Clock::time_point end) {
  for (;;) {
    pollfd watched{fd, events, 0};
    int n = poll(&watched, 1, milliseconds_until(end));
    if (n < 0 && errno == EINTR) continue;
    if (n != 0) return true;  // ready, or an error the following call reports
    if (Clock::now() >= end) return false;
  }
}

// At most this many connections are served at once; more wait in the backlog.
constexpr std::size_t kMaxConnections = 256;

// One connection being served: its request read, an answer written, then
// what the browser still sends drained, each phase before its own deadline.
struct Connection {
  enum class Phase { Reading, Writing, Draining };
  Socket socket;
  Phase phase = Phase::Reading;
  // Belongs to the current phase and is replaced at each change of phase; arriving bytes do not
  // extend it.
  Clock::time_point deadline;
  std::string request;
  std::string answer;
  std::size_t sent = 0;
  // Only marks the connection. wait_for_code() removes it at the start of its next pass, so
  // positions do not shift while the poll results are being read.
  bool done = false;
};

// An interrupted call counts as "not yet" as well: the connection stays and the next poll()
// reports it again.
bool would_block(int error) { return error == EINTR || error == EAGAIN || error == EWOULDBLOCK; }

// Reads what has arrived. True once the request line is complete, the size
// bound is reached or the peer has finished sending. Only the request line
// matters, and a browser may deliver it in more than one piece.
bool read_some(Connection& connection) {
  char buffer[kReadLimit];
  // Asks only for the room left under the limit: with 16000 bytes held, at most 384 more. The room
  // cannot be 0, because a full request returns true below and the connection leaves the Reading
  // phase.
  ssize_t n = recv(connection.socket.fd(), buffer, kReadLimit - connection.request.size(), 0);
  if (n < 0) {
    if (!would_block(errno)) connection.done = true;
    return false;
  }
  if (n == 0) return true;  // the peer has finished: answer what came
  connection.request.append(buffer, static_cast<std::size_t>(n));
  // Searching the new piece is enough, since a newline in an earlier piece would already have
  // ended the reading.
  return std::memchr(buffer, '\n', static_cast<std::size_t>(n)) || connection.request.size() >= kReadLimit;
}

void write_some(Connection& connection) {
  // Continues from `sent`, as a non-blocking send may take only part of the answer. MSG_NOSIGNAL
  // turns a closed peer into an error here instead of a SIGPIPE that could end the process.
  ssize_t n = send(connection.socket.fd(), connection.answer.data() + connection.sent,
                   connection.answer.size() - connection.sent, MSG_NOSIGNAL);
  if (n < 0) {
    if (!would_block(errno)) connection.done = true;
    return;
  }
  connection.sent += static_cast<std::size_t>(n);
  if (connection.sent < connection.answer.size()) return;
  // Closing with unread request bytes pending would reset the connection and
  // could discard the page before the browser shows it; let the browser close first.
  shutdown(connection.socket.fd(), SHUT_WR);
  connection.phase = Connection::Phase::Draining;
  connection.deadline = Clock::now() + kDrainWait;
}

// Throws away what arrives and waits for the browser to close, which recv() reports as 0. A
// browser that never closes is dropped when the drain deadline passes.
void drain_some(Connection& connection) {
  char sink[4096];
  ssize_t n = recv(connection.socket.fd(), sink, sizeof sink, 0);
  if (n == 0 || (n < 0 && !would_block(errno))) connection.done = true;
}

}  // namespace

// The source is left at -1, so exactly one of the two objects closes the descriptor.
Socket::Socket(Socket&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

Socket& Socket::operator=(Socket&& other) noexcept {
  if (this != &other) {
    reset();
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

void Socket::reset() {
  // The member becomes -1 before the close, which makes a second reset() or the destructor
  // harmless. Zero is a valid descriptor and is closed too.
  if (fd_ >= 0) ::close(std::exchange(fd_, -1));
}

// Content-Length counts the bytes of the body, not its characters, so UTF-8 text with accents is
// announced at its true size.
std::string http_response(std::string_view status_line, std::string_view body) {
  std::string answer = "HTTP/1.1 " + std::string(status_line) + "\r\n" + "Content-Type: text/html; charset=utf-8\r\n" +
                       "Content-Length: " + std::to_string(body.size()) + "\r\n" + "Connection: close\r\n" +
                       "Cache-Control: no-store\r\n\r\n";
  answer.append(body);
  return answer;
}

void answer_browser(Socket browser, const Status& outcome) {
  if (outcome)
    write_response(std::move(browser), "200 OK", success_page());
  else
    write_response(std::move(browser), "400 Bad Request", error_page(outcome.error()));
}

// Takes the socket by value, so each return, early or late, closes the connection through the
// Socket destructor.
void write_response(Socket connection, std::string_view status_line, std::string_view body) {
  const std::string answer = http_response(status_line, body);

  int fd = connection.fd();
  Clock::time_point end = Clock::now() + kWriteWait;
  std::size_t sent = 0;
  while (sent < answer.size()) {
    ssize_t n = send(fd, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
    if (n > 0) {
      sent += static_cast<std::size_t>(n);
    } else if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (!wait_for(fd, POLLOUT, end)) return;
    } else {
      return;
    }
  }
  // Closing with unread request bytes pending would reset the connection and
  // could discard the page before the browser shows it; let the browser close first.
  shutdown(fd, SHUT_WR);
  Clock::time_point drain_end = Clock::now() + kDrainWait;
  char sink[4096];
  while (wait_for(fd, POLLIN, drain_end)) {
    ssize_t n = recv(fd, sink, sizeof sink, 0);
    if (n > 0) continue;
    if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
    break;
  }
}

Result<LoopbackListener> LoopbackListener::bind_loopback(const std::vector<int>& ports) {
  for (int port : ports) {
    Socket socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    // Each failed step moves on to the next port, and the Socket going out of scope closes the
    // half-prepared descriptor.
    if (!socket) continue;
    int on = 1;
    // Lets the port be bound again while connections of an earlier sign-in still linger in
    // TIME_WAIT.
    setsockopt(socket.fd(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(socket.fd(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) continue;
    if (listen(socket.fd(), SOMAXCONN) != 0) continue;
    socklen_t length = sizeof address;
    // Reads the port back from the system, because after binding port 0 the real number is known
    // only there.
    if (getsockname(socket.fd(), reinterpret_cast<sockaddr*>(&address), &length) != 0) continue;
    return LoopbackListener(std::move(socket), ntohs(address.sin_port));
  }
  return make_error("As portas locais do login estão ocupadas. Feche outro Vindra e tente novamente.");
}

// Uses the port actually bound, so the address is known only after bind_loopback(). The numeric
// form matches the IPv4 socket, whereas "localhost" could resolve to IPv6.
std::string LoopbackListener::redirect_uri() const {
  return "http://127.0.0.1:" + std::to_string(port_) + std::string(kCallbackPath);
}

// Any return destroys the local connection list and so closes the other browser connections, while
// the listening socket stays open until close() or destruction.
Result<ReceivedCode> LoopbackListener::wait_for_code(const std::string& expected_state, Clock::time_point deadline,
                                                     const CancelSignal& cancel) {
  std::vector<Connection> connections;
  std::vector<pollfd> watched;
  for (;;) {
    const Clock::time_point now = Clock::now();
    if (now >= deadline) return make_error(kTooSlow);
    // Removal happens before the poll list is built, so connections[i] and watched[i + 2] stay the
    // same connection for the rest of the pass.
    std::erase_if(connections, [now](const Connection& c) { return c.done || now >= c.deadline; });

    // The cancel signal, the listening socket while there is room, then every connection.
    watched.clear();
    watched.push_back({cancel.fd(), POLLIN, 0});
    const bool accepting = connections.size() < kMaxConnections;
    // poll() skips a negative descriptor and clears its revents. The slot is kept even when full,
    // so the connections still begin at index 2.
    watched.push_back({accepting ? socket_.fd() : -1, POLLIN, 0});
    Clock::time_point wake = deadline;
    for (const Connection& c : connections) {
      watched.push_back(
          {c.socket.fd(), static_cast<short>(c.phase == Connection::Phase::Writing ? POLLOUT : POLLIN), 0});
      // Sleeps no longer than the nearest deadline: with 200 seconds left for the sign-in and 3
      // for one connection, poll() wakes after 3.
      wake = std::min(wake, c.deadline);
    }
    int n = poll(watched.data(), watched.size(), milliseconds_until(wake));
    if (n < 0 && errno != EINTR) return make_error(listener_failure(errno));
    // After a timeout or an interruption there are no events to read; the next pass checks the
    // deadlines.
    if (n <= 0) continue;
    // Looked at before the connections, so a cancelled sign-in ends even if its code arrived in
    // the same pass.
    if (watched[0].revents) return make_error(cancel.reason());

    for (std::size_t i = 0; i < connections.size(); ++i) {
      Connection& c = connections[i];
      if (!watched[i + 2].revents) continue;
      switch (c.phase) {
        case Connection::Phase::Reading: {
          if (!read_some(c)) break;
          CallbackReply reply = answer_callback(c.request, expected_state);
          switch (reply.next) {
            case CallbackReply::Next::Succeed:
              // No page is written yet. The socket moves out with the code, and the caller must
              // pass it to answer_browser() once the outcome is known.
              return ReceivedCode{std::move(reply.value), std::move(c.socket)};
            case CallbackReply::Next::Fail:
              // Waiting for this write holds up no one who matters, since the sign-in ends right
              // after it.
              write_response(std::move(c.socket), reply.status_line, reply.body);
              return make_error(reply.value);
            case CallbackReply::Next::KeepWaiting:
              c.answer = http_response(reply.status_line, reply.body);
              c.phase = Connection::Phase::Writing;
              c.deadline = Clock::now() + kWriteWait;
              // Tries to write at once without waiting for another poll(); whatever does not fit
              // is sent when the socket reports POLLOUT.
              write_some(c);
              break;
          }
          break;
        }
        case Connection::Phase::Writing:
          write_some(c);
          break;
        case Connection::Phase::Draining:
          drain_some(c);
          break;
      }
    }

    // Accepting comes after the loop above because new connections have no slot in this pass's
    // poll list; they are first watched in the next one.
    if (accepting && watched[1].revents) {
      while (connections.size() < kMaxConnections) {
        Socket accepted(accept4(socket_.fd(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
        if (!accepted) {
          int error = errno;
          // The queue is empty, or a peer gave up before it was accepted. Neither is a failure of
          // the listener, so the loop goes back to poll().
          if (would_block(error) || error == ECONNABORTED) break;
          return make_error(listener_failure(error));
        }
        connections.push_back(Connection{std::move(accepted), Connection::Phase::Reading, Clock::now() + kReadWait});
      }
    }
  }
}

}  // namespace vindra::auth
