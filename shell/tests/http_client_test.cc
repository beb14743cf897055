// The HTTP client where a request goes wrong: limits of time, size and
// protocol, and the stop that ends a transfer under way. Its ordinary answers
// are covered through the updater and the sign-in.

#include <fcntl.h>
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/gobject.h"
#include "platform/http_client.h"
#include "test_files.h"
#include "update_test_support.h"

namespace vindra::platform {
namespace {

// A loopback server that, once a client has sent something, sends `reply` (a
// head and part of a body, or nothing) whatever was asked, and then holds the
// connection open, saying nothing more, until it goes.
class HoldingServer {
 public:
  // The socket is listening and its port is stored before the thread starts, so url() can be used
  // as soon as the object exists, and serve() finds listener_ already set.
  explicit HoldingServer(std::string reply) : reply_(std::move(reply)) {
    const update_test::LoopbackListener listener = update_test::listen_on_loopback(4);
    listener_ = listener.fd;
    port_ = listener.port;
    thread_ = std::thread([this] { serve(); });
  }
  // Shutting the sockets down wakes a thread blocked in accept4 or recv, which lets serve() return
  // and the join finish. The descriptors are closed only after the join: closed earlier, their
  // numbers could be reused while the thread still held them. By then no other thread touches
  // clients_, so the last loop needs no lock.
  ~HoldingServer() {
    ::shutdown(listener_, SHUT_RDWR);
    {
      std::lock_guard lock(mutex_);
      for (int client : clients_) ::shutdown(client, SHUT_RDWR);
    }
    thread_.join();
    for (int client : clients_) ::close(client);
    ::close(listener_);
  }

  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/held"; }
  int port() const { return port_; }
  // Blocks until `count` clients have sent something.
  void wait_for_requests(int count) {
    std::unique_lock lock(mutex_);
    // The condition is tested before sleeping, so a request that was counted before this call is
    // not missed.
    seen_changed_.wait(lock, [&] { return requests_ >= count; });
  }
  int requests() {
    std::lock_guard lock(mutex_);
    return requests_;
  }

 private:
  // Clients are handled one after another: the next is accepted only once recv has returned for
  // the current one.
  void serve() {
    for (;;) {
      int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) return;
      {
        std::lock_guard lock(mutex_);
        clients_.push_back(client);
      }
      char buffer[4096];
      // What the client sent is read once and ignored. MSG_NOSIGNAL turns a write to a closed
      // connection into an error; otherwise SIGPIPE would end the whole test program.
      if (::recv(client, buffer, sizeof buffer, 0) > 0 && !reply_.empty())
        ::send(client, reply_.data(), reply_.size(), MSG_NOSIGNAL);
      std::lock_guard lock(mutex_);
      ++requests_;
      seen_changed_.notify_all();
    }
  }

  std::string reply_;
  int listener_ = -1;
  int port_ = 0;
  std::thread thread_;
  // Guards clients_ and requests_, which the serving thread changes while the test reads them.
  std::mutex mutex_;
  std::condition_variable seen_changed_;
  std::vector<int> clients_;
  int requests_ = 0;
};

// Announces 100 bytes and delivers three, so a client goes on waiting for the other 97.
const std::string kHeadThenPart = "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nabc";

// Each case sets one limit and leaves the other at 0, so it is clear which one ended the request:
// 200 ms with no reply at all, or one second without progress after the first three bytes. Both
// give the same message.
TEST(HttpClientTest, ARequestThatOverrunsItsTimeOrStallsEnds) {
  const struct {
    const char* name;
    std::string reply;
    long time_limit_ms;
    long stall_limit_s;
  } cases[] = {
      {"no answer within the time limit", "", 200, 0},
      {"a body that stops moving", kHeadThenPart, 0, 1},
  };
  for (const auto& c : cases) {
    HoldingServer server(c.reply);
    auto client = HttpClient::create({.time_limit_ms = c.time_limit_ms, .stall_limit_s = c.stall_limit_s});
    ASSERT_TRUE(client) << c.name;
    auto answer = client->get(server.url());
    ASSERT_FALSE(answer) << c.name;
    EXPECT_EQ(answer.error(), "o servidor demorou demais para responder") << c.name;
  }
}

TEST(HttpClientTest, StopEndsATransferUnderWayAndEveryLaterOne) {
  HoldingServer server(kHeadThenPart);
  auto stop = GRef<GCancellable>::adopt(g_cancellable_new());
  auto client = HttpClient::create({.stop = stop.get()});
  ASSERT_TRUE(client);
  test::TempDir folder;
  int fd = ::open((folder / "package").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(fd, 0);
  // Cancelling waits until the server has counted the request, which it does after sending its
  // reply. The stop thus meets a transfer under way and not one that has yet to begin.
  std::thread stopper([&] {
    server.wait_for_requests(1);
    g_cancellable_cancel(stop.get());
  });
  Status downloaded = client->download(server.url(), fd, 1024);
  // Joined before any assertion, because a failing ASSERT returns from the test and destroying a
  // thread not yet joined ends the program.
  stopper.join();
  ::close(fd);
  ASSERT_FALSE(downloaded);
  EXPECT_EQ(downloaded.error(), "a transferência foi interrompida");

  auto later = client->get(server.url());
  ASSERT_FALSE(later);
  EXPECT_EQ(later.error(), "a transferência foi interrompida");
  // Still one: the later request was refused without reaching the server.
  EXPECT_EQ(server.requests(), 1);
}

TEST(HttpClientTest, RefusesWhatItMayNotFetch) {
  // There is no Content-Length, so the limit cannot be checked from the head; it has to be noticed
  // while the 100 bytes arrive.
  HoldingServer held("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + std::string(100, 'x'));
  update_test::LoopbackServer server;
  server.set("/moved", {302, "", "http://127.0.0.1:1/elsewhere"});
  // In the first case the server answers the TLS greeting with plain HTTP text, so the handshake
  // fails. The redirect starts from an allowed loopback address and is refused for its target:
  // plain http is accepted in a first address on this computer, but not as a place to be sent on
  // to.
  const struct {
    const char* name;
    std::string url;
    bool follow;
    std::uint64_t max_bytes;
    std::string error;
  } cases[] = {
      {"https to a server without TLS", "https://127.0.0.1:" + std::to_string(held.port()) + "/", false,
       HttpClient::kNoSizeLimit, "a conexão segura com o servidor falhou"},
      {"a followed redirect to plain http", server.origin() + "/moved", true, HttpClient::kNoSizeLimit,
       "o endereço usa um protocolo não permitido"},
      {"a body of unknown length past the limit", held.url(), false, 10, "a resposta passa de 10 bytes"},
      {"plain http to another host", "http://example.test/", false, HttpClient::kNoSizeLimit,
       "http sem criptografia só é permitido para este computador"},
      {"another scheme", "ftp://127.0.0.1/", false, HttpClient::kNoSizeLimit, "o endereço não usa https"},
  };
  for (const auto& c : cases) {
    auto client = HttpClient::create({.follow_https_redirects = c.follow});
    ASSERT_TRUE(client) << c.name;
    auto answer = client->get(c.url, {}, c.max_bytes);
    ASSERT_FALSE(answer) << c.name;
    EXPECT_EQ(answer.error(), c.error) << c.name;
  }

  // Not following, the redirect is the answer.
  auto client = HttpClient::create();
  ASSERT_TRUE(client);
  auto answer = client->get(server.origin() + "/moved");
  ASSERT_TRUE(answer) << answer.error();
  EXPECT_EQ(answer->status, 302);
}

}  // namespace
}  // namespace vindra::platform
