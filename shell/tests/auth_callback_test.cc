// The loopback listener of the interactive sign-in: what each request gets,
// the two pages, and the listener itself over real sockets.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <future>
#include <optional>
#include <string>
#include <thread>

#include "auth/callback_page.h"
#include "auth/login_coordinator.h"
#include "auth/loopback_listener.h"

namespace vindra::auth {
namespace {

using namespace std::chrono_literals;
using Next = CallbackReply::Next;

// Tests the loopback end of a browser sign-in at two levels. The first tests hand request text
// straight to answer_callback and look at the status, the next step and the page, with no socket.
// The fixture tests bind a real listener, take a turn from a LoginCoordinator and run
// wait_for_code on another thread while the test plays the browser through exchange. A wait ends
// with a code and a still open browser connection, which answer_browser completes, or with an
// error text after a cancelled turn or a passed deadline. Both levels use this state as the value
// a genuine callback must carry.
constexpr const char* kState = "state-0123456789abcdefghijklmnop";

std::string get(const std::string& target) { return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"; }

// Rows fall into three outcomes: Succeed carries the decoded code, Fail carries a text for the
// sign-in, and KeepWaiting leaves the sign-in untouched. A provider error with the wrong state is
// in the last group, so a request that does not know the state cannot end the wait.
TEST(AuthCallbackTest, EachRequestGetsItsAnswer) {
  // Begins with an ampersand to follow another parameter; the "no code" row strips it with
  // substr(1) to make this the whole query.
  const std::string good = std::string("&state=") + kState;
  const struct {
    const char* name;
    std::string request;
    std::string_view status;
    Next next;
    std::string value;  // the code, or the sign-in's error text
    std::string shown;  // text the page must show
  } cases[] = {
      {"code", get("/callback?code=abc" + good), "200 OK", Next::Succeed, "abc", ""},
      {"repeated code", get("/callback?code=one&code=two" + good), "400 Bad Request", Next::KeepWaiting, "",
       "Pedido inválido."},
      {"repeated state", get("/callback?code=one&state=x" + good), "400 Bad Request", Next::KeepWaiting, "",
       "Pedido inválido."},
      {"repeated state, both right", get("/callback?code=one" + good + good), "400 Bad Request", Next::KeepWaiting, "",
       "Pedido inválido."},
      {"POST", "POST /callback?code=abc" + good + " HTTP/1.1\r\n\r\n", "405 Method Not Allowed", Next::KeepWaiting, "",
       "Método não permitido."},
      {"HEAD", "HEAD /callback?code=abc" + good + " HTTP/1.1\r\n\r\n", "405 Method Not Allowed", Next::KeepWaiting, "",
       ""},
      {"lower-case get", "get /callback?code=abc" + good + " HTTP/1.1\r\n\r\n", "405 Method Not Allowed",
       Next::KeepWaiting, "", ""},
      {"escaped code", get("/callback?code=a%2Fb+c" + good), "200 OK", Next::Succeed, "a/b c", ""},
      {"bare line", "GET /callback?code=abc" + good, "200 OK", Next::Succeed, "abc", ""},
      {"favicon", get("/favicon.ico"), "404 Not Found", Next::KeepWaiting, "", "Caminho inválido."},
      {"empty request", "", "404 Not Found", Next::KeepWaiting, "", "Caminho inválido."},
      {"path prefix", get("/callbacks?code=abc" + good), "404 Not Found", Next::KeepWaiting, "", ""},
      {"unparsable", get(":99999/callback"), "400 Bad Request", Next::KeepWaiting, "", "Pedido inválido."},
      {"wrong state", get("/callback?code=abc&state=guess"), "400 Bad Request", Next::KeepWaiting, "",
       "O estado do login não confere."},
      {"missing state", get("/callback?code=abc"), "400 Bad Request", Next::KeepWaiting, "", ""},
      {"error with wrong state", get("/callback?error=access_denied&state=guess"), "400 Bad Request", Next::KeepWaiting,
       "", "O estado do login não confere."},
      {"refused", get("/callback?error=access_denied" + good), "400 Bad Request", Next::Fail,
       "O login Kelbor foi recusado: access_denied", "access_denied"},
      {"refused with description", get("/callback?error=x&error_description=Acesso+negado" + good), "400 Bad Request",
       Next::Fail, "O login Kelbor foi recusado: Acesso negado", "Acesso negado"},
      {"markup in description", get("/callback?error=x&error_description=%3Cb%3E%22A%26B%22%3C%2Fb%3E" + good),
       "400 Bad Request", Next::Fail, "O login Kelbor foi recusado: <b>\"A&B\"</b>", "&lt;b&gt;\"A&amp;B\"&lt;/b&gt;"},
      {"no code", get("/callback?" + good.substr(1)), "400 Bad Request", Next::Fail, "O login não retornou um código.",
       "O login não retornou um código."},
      {"long description", get("/callback?error=x&error_description=" + std::string(5000, 'a') + good),
       "400 Bad Request", Next::Fail, "O login Kelbor foi recusado: " + std::string(200, 'a') + "…",
       std::string(200, 'a') + "…</p>"},
  };
  for (const auto& c : cases) {
    CallbackReply reply = answer_callback(c.request, kState);
    EXPECT_EQ(reply.status_line, c.status) << c.name;
    EXPECT_EQ(reply.next, c.next) << c.name;
    // The value keeps the decoded text as it is, and escaping is left to the page. The 5000-letter
    // description is cut to 200 letters and an ellipsis in both places.
    EXPECT_EQ(reply.value, c.value) << c.name;
    // An empty text is found at position 0 of any body, so rows that leave it empty do not check
    // the page.
    EXPECT_NE(reply.body.find(c.shown), std::string::npos) << c.name << ": " << reply.body;
  }
}

TEST(AuthCallbackTest, PagesAreFixedAndEscaped) {
  std::string_view success = success_page();
  // The program's own mark, not a stand-in drawing.
  EXPECT_NE(success.find(kProductMark), std::string_view::npos);
  // Needed beside the check above, which an empty mark would also pass.
  EXPECT_NE(kProductMark.find("aria-label=\"Vindra\""), std::string_view::npos);
  EXPECT_NE(success.find("Login concluído"), std::string_view::npos);
  std::string page = error_page("<script>alert('x')</script> & more");
  // This covers the whole page, so adding a plain script element to the error page itself would
  // fail here too.
  EXPECT_EQ(page.find("<script>"), std::string::npos);
  EXPECT_NE(page.find("&lt;script&gt;alert('x')&lt;/script&gt; &amp; more"), std::string::npos);
  EXPECT_NE(page.find("Não foi possível entrar"), std::string::npos);
  EXPECT_NE(page.find("lang=\"pt-BR\""), std::string::npos);
}

// A connection to the listener; -1 when it cannot be made.
int connect_to(int port) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    // Callers get only -1 and could not close the descriptor themselves.
    close(fd);
    return -1;
  }
  return fd;
}

// A client of the listener that sends `pieces` one after another and reads the answer.
std::string exchange(int port, const std::vector<std::string>& pieces) {
  int fd = connect_to(port);
  if (fd < 0) return "connect failed";
  for (const auto& piece : pieces) {
    // Without the flag, writing to a connection the listener has already closed would raise
    // SIGPIPE and kill the test program.
    send(fd, piece.data(), piece.size(), MSG_NOSIGNAL);
    std::this_thread::sleep_for(20ms);  // let each piece arrive on its own
  }
  // Ending the write side tells the listener that no request is coming, while the answer can still
  // be read.
  if (pieces.empty()) shutdown(fd, SHUT_WR);
  std::string answer;
  char buffer[4096];
  // recv gives 0 once the other end closes, so this returns only after the listener, or
  // answer_browser, has let the connection go.
  ssize_t n;
  while ((n = recv(fd, buffer, sizeof buffer, 0)) > 0) answer.append(buffer, static_cast<std::size_t>(n));
  close(fd);
  return answer;
}

// Gives each test a bound listener and a turn already taken. Members are destroyed in reverse
// order, so the turn goes before the listener and the coordinator that issued it.
class AuthListenerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Port 0 lets the system pick a free one, so the tests do not depend on a fixed port being
    // available.
    auto bound = LoopbackListener::bind_loopback({0});
    ASSERT_TRUE(bound);
    listener_.emplace(std::move(*bound));
    auto turn = coordinator_.begin_waiting();
    ASSERT_TRUE(turn);
    turn_.emplace(std::move(*turn));
  }

  // Waits on a second thread so that the test can act as the browser. That thread uses listener_
  // and turn_, so neither may be closed or reset before the future is ready. A future from
  // std::async also blocks when destroyed, so a test that stops early may sit here until the 60 s
  // deadline.
  std::future<Result<ReceivedCode>> wait() {
    return std::async(std::launch::async, [this] {
      return listener_->wait_for_code(kState, std::chrono::steady_clock::now() + 60s, turn_->cancel());
    });
  }

  LoginCoordinator coordinator_;
  std::optional<LoopbackListener> listener_;
  std::optional<LoginCoordinator::Turn> turn_;
};

TEST_F(AuthListenerTest, StrayRequestsDoNotEndTheWait) {
  auto code = wait();
  int port = listener_->port();
  EXPECT_TRUE(exchange(port, {}).starts_with("HTTP/1.1 404 Not Found\r\n"));  // closed at once: path "/"
  EXPECT_TRUE(exchange(port, {get("/favicon.ico")}).starts_with("HTTP/1.1 404 Not Found\r\n"));
  EXPECT_TRUE(exchange(port, {get("/callback?code=x&state=forged")}).starts_with("HTTP/1.1 400 Bad Request\r\n"));

  // The request line split over several packets is still read whole; the
  // browser hears the outcome only once the sign-in knows it.
  auto browser = std::async(std::launch::async, [port] {
    // The cuts fall inside the names "code" and "state" and before the protocol version, so
    // answering any shorter part would miss one of the two values.
    return exchange(port, {"GET /callback?co", "de=the-code&sta", std::string("te=") + kState,
                           " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"});
  });
  ASSERT_EQ(code.wait_for(60s), std::future_status::ready);
  auto result = code.get();
  ASSERT_TRUE(result);
  EXPECT_EQ(result->code, "the-code");
  // The timeout is the expected result: exchange is still reading, because the connection was
  // handed over in result->browser without an answer.
  EXPECT_EQ(browser.wait_for(200ms), std::future_status::timeout);
  // An empty outcome means success and selects the 200 page.
  answer_browser(std::move(result->browser), {});
  std::string answer = browser.get();
  EXPECT_TRUE(answer.starts_with("HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
                                 std::to_string(success_page().size()) +
                                 "\r\nConnection: close\r\nCache-Control: no-store\r\n\r\n"))
      << answer;
  EXPECT_TRUE(answer.ends_with(success_page())) << answer;
}

TEST_F(AuthListenerTest, IdleConnectionsDoNotHoldTheCallback) {
  auto code = wait();
  int port = listener_->port();
  // A browser's pre-connects, or any local program: connected, saying nothing.
  std::vector<int> idle;
  for (int i = 0; i < 20; ++i) idle.push_back(connect_to(port));
  // Gives the idle connections time to reach the listener before the real callback, and stays
  // outside the measured time.
  std::this_thread::sleep_for(100ms);
  const auto asked = std::chrono::steady_clock::now();
  auto browser = std::async(std::launch::async, [port] {
    return exchange(port, {get(std::string("/callback?code=the-code&state=") + kState)});
  });
  ASSERT_EQ(code.wait_for(60s), std::future_status::ready);
  // One idle connection used to hold the listener until it gave up on it, five seconds later.
  EXPECT_LT(std::chrono::steady_clock::now() - asked, 5s);
  auto result = code.get();
  ASSERT_TRUE(result);
  // A good code can still end in failure later in the sign-in; the browser then gets a 400 with
  // the error escaped.
  answer_browser(std::move(result->browser), make_error("O login Kelbor respondeu <500>."));
  std::string answer = browser.get();
  EXPECT_TRUE(answer.starts_with("HTTP/1.1 400 Bad Request\r\n")) << answer;
  EXPECT_NE(answer.find("O login Kelbor respondeu &lt;500&gt;."), std::string::npos) << answer;
  for (int fd : idle) close(fd);
}

TEST_F(AuthListenerTest, ANewSignInCancelsTheWaitingOne) {
  auto code = wait();
  // Runs on its own thread because begin_waiting cancels the current turn and then blocks until
  // its holder, this test, releases it.
  auto next = std::async(std::launch::async, [this] { return coordinator_.begin_waiting(); });
  ASSERT_EQ(code.wait_for(60s), std::future_status::ready);
  auto result = code.get();
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), "O login foi cancelado porque outro login começou.");
  // The wait has returned, so no other thread is using the listener any more.
  listener_->close();
  turn_.reset();  // the first sign-in lets go; the second gets its turn
  ASSERT_EQ(next.wait_for(60s), std::future_status::ready);
  EXPECT_TRUE(next.get());
}

TEST_F(AuthListenerTest, QuittingEndsTheWaitingSignInAndLaterOnes) {
  const std::string closing = "O login foi cancelado porque o Vindra está fechando.";
  auto code = wait();
  coordinator_.shut_down();
  ASSERT_EQ(code.wait_for(60s), std::future_status::ready);
  auto result = code.get();
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), closing);
  // With the turn released, the refusal below can come only from the shutdown, and the call has
  // nothing to block on.
  turn_.reset();
  auto later = coordinator_.begin_waiting();
  ASSERT_FALSE(later);
  EXPECT_EQ(later.error(), closing);
}

TEST_F(AuthListenerTest, DeadlineEndsTheWait) {
  // The deadline is already reached when the call starts, so it can run on the test thread with no
  // client.
  auto result = listener_->wait_for_code(kState, std::chrono::steady_clock::now(), turn_->cancel());
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), "O login demorou demais. Tente novamente.");
}

TEST(AuthListenerBindTest, TakenPortFallsBackToTheNextOne) {
  auto first = LoopbackListener::bind_loopback({0});
  ASSERT_TRUE(first);
  // The first port is held by a living listener, so the bind moves on to 0 and gets a free port.
  auto second = LoopbackListener::bind_loopback({first->port(), 0});
  ASSERT_TRUE(second);
  EXPECT_NE(second->port(), first->port());
  // The address names the port really bound, not the 0 that was asked for.
  EXPECT_EQ(second->redirect_uri(), "http://127.0.0.1:" + std::to_string(second->port()) + "/callback");

  // Both ports are held and the list has no 0 to fall back on, so each candidate fails.
  auto none = LoopbackListener::bind_loopback({first->port(), second->port()});
  ASSERT_FALSE(none);
  EXPECT_EQ(none.error(), "As portas locais do login estão ocupadas. Feche outro Vindra e tente novamente.");
}

}  // namespace
}  // namespace vindra::auth
