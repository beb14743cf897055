/*
 * Performs HTTP requests synchronously on top of libsoup's asynchronous calls. Each public call
 * fills a Sink that says where the body goes, then enters perform(), which checks the address,
 * sends the request, follows permitted redirects itself and feeds the body to the sink block by
 * block. The calling thread turns the session's own main context while it waits, so timers
 * attached to that context fire during the same wait. Timeouts and the caller's stop signal both
 * meet in one Cutoff per request, whose cancellable aborts the pending operation and whose cause
 * selects the error text.
 */
#include "platform/http_client.h"

#include <libsoup/soup.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string_view>
#include <utility>

#include "platform/error_text.h"
#include "platform/gobject.h"
#include "platform/loopback.h"

namespace vindra::platform {
namespace {

constexpr int kMaxRedirects = 5;
// At most 65536 bytes per read, which is also the largest block Sink::take() receives.
constexpr gsize kReadSize = 64 * 1024;
// The address check and perform() parse with the same flags, so a URL that passed the check parses
// again in the same way. The cast is needed because combining C enum flags yields an integer in
// C++.
constexpr GUriFlags kUriFlags = GUriFlags(SOUP_HTTP_URI_FLAGS);

struct UriUnref {
  void operator()(GUri* uri) const { g_uri_unref(uri); }
};
using UriPtr = std::unique_ptr<GUri, UriUnref>;

// Dropping the reference alone would leave an attached source alive in its context. Destroying it
// first detaches it, so its callback can no longer run on a Cutoff that is gone. This also holds
// for a timer that has already fired and been removed.
struct SourceDestroy {
  void operator()(GSource* source) const {
    g_source_destroy(source);
    g_source_unref(source);
  }
};
using SourcePtr = std::unique_ptr<GSource, SourceDestroy>;

// The context is the calling thread's default while it lives, so that what
// libsoup starts on it reports back there.
class ThreadDefault {
 public:
  // Push and pop must nest on one thread. Pushing also acquires the context, so two threads cannot
  // run requests on the same context at once.
  explicit ThreadDefault(GMainContext* context) : context_(context) { g_main_context_push_thread_default(context_); }
  ~ThreadDefault() { g_main_context_pop_thread_default(context_); }
  ThreadDefault(const ThreadDefault&) = delete;
  ThreadDefault& operator=(const ThreadDefault&) = delete;

 private:
  GMainContext* context_;
};

// Starts an asynchronous call with a callback that keeps its result, and
// turns `context` until it is in. Every call started is awaited, so no
// callback outlives the frame that started it.
template <typename Start>
GRef<GAsyncResult> await(GMainContext* context, Start start) {
  // A null result doubles as the "not finished" flag. The callback takes its own reference because
  // GLib drops the one it passes in once the callback returns. Each blocking iteration may also
  // dispatch a Cutoff timer, which is how a time limit can interrupt the wait.
  GAsyncResult* result = nullptr;
  start(
      +[](GObject*, GAsyncResult* done, gpointer slot) {
        *static_cast<GAsyncResult**>(slot) = G_ASYNC_RESULT(g_object_ref(done));
      },
      &result);
  while (!result) g_main_context_iteration(context, TRUE);
  return GRef<GAsyncResult>::adopt(result);
}

// Why a request was cut short: the first cause wins.
class Cutoff {
 public:
  // None means that nothing was cut short, so a failure is then libsoup's own.
  enum class Cause { None, TimedOut, Stopped };

  Cutoff() : cancellable_(GRef<GCancellable>::adopt(g_cancellable_new())) {}

  GCancellable* cancellable() const { return cancellable_.get(); }
  Cause cause() const { return cause_.load(); }
  // Safe from any thread (the stop signal is cancelled on another one).
  void cut(Cause cause) {
    // The exchange succeeds only while the cause is still None: if TimedOut is stored and Stopped
    // arrives later, TimedOut stays. The cause is stored before cancelling, so whoever sees the
    // cancelled operation also finds the reason for it.
    Cause none = Cause::None;
    cause_.compare_exchange_strong(none, cause);
    g_cancellable_cancel(cancellable_.get());
  }

  // Cuts the request once `after_ms` has passed, while the returned source lives.
  SourcePtr after(GMainContext* context, guint after_ms) {
    // The source holds a bare pointer to this object, so the returned SourcePtr must be destroyed
    // before the Cutoff is.
    SourcePtr source(g_timeout_source_new(after_ms));
    g_source_set_callback(
        source.get(),
        +[](gpointer self) {
          static_cast<Cutoff*>(self)->cut(Cause::TimedOut);
          return G_SOURCE_REMOVE;
        },
        this, nullptr);
    g_source_attach(source.get(), context);
    return source;
  }

 private:
  // Shared by every hop and every read of one request. It is never reset, so once it is cancelled
  // later steps fail too.
  GRef<GCancellable> cancellable_;
  // Atomic because the stop signal may write it on one thread while the requesting thread reads
  // it.
  std::atomic<Cause> cause_{Cause::None};
};

// Follows `stop` for as long as it lives: its cancellation cuts the request.
class StopLink {
 public:
  StopLink(GCancellable* stop, Cutoff& cutoff) : stop_(stop) {
    if (!stop_) return;
    // If `stop` is already cancelled, GLib runs the callback at once and returns 0. The cause is
    // then Stopped before anything is sent, and there is no handler left to disconnect.
    id_ = g_cancellable_connect(stop_, G_CALLBACK(+[](GCancellable*, gpointer cutoff) {
                                  static_cast<Cutoff*>(cutoff)->cut(Cutoff::Cause::Stopped);
                                }),
                                &cutoff, nullptr);
  }
  ~StopLink() {
    // Disconnecting waits for a callback that is running on another thread, so the Cutoff it
    // points to can be destroyed afterwards.
    if (stop_ && id_) g_cancellable_disconnect(stop_, id_);
  }
  StopLink(const StopLink&) = delete;
  StopLink& operator=(const StopLink&) = delete;

 private:
  GCancellable* stop_;
  gulong id_ = 0;
};

// Only the statuses that point to another address for the same request. 300 and 304 are left out
// and count as ordinary answers.
bool is_redirect(guint status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// Splits at the first colon and drops leading blanks from the value: "Accept:  text/plain" gives
// "Accept" and "text/plain". Without a colon the whole text becomes the name and the value is
// empty. Appending keeps an earlier header of the same name instead of replacing it.
void add_header(SoupMessageHeaders* headers, std::string_view header) {
  std::size_t colon = header.find(':');
  std::string name(header.substr(0, colon));
  std::string_view value = colon == std::string_view::npos ? std::string_view() : header.substr(colon + 1);
  while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
  soup_message_headers_append(headers, name.c_str(), std::string(value).c_str());
}

}  // namespace

class HttpClient::Session {
 public:
  explicit Session(const HttpOptions& options) : context_(g_main_context_new()) {
    // libsoup ties a session to the context that is the thread's default when the session is
    // created, so this must come before soup_session_new().
    ThreadDefault on(context_);
    session_ = GRef<SoupSession>::adopt(soup_session_new());
    // Bodies arrive as sent, so a size limit counts what crosses the network.
    soup_session_remove_feature_by_type(session_.get(), SOUP_TYPE_CONTENT_DECODER);
    if (!options.user_agent.empty()) soup_session_set_user_agent(session_.get(), options.user_agent.c_str());
    // libsoup's I/O timeout: no single read or write may wait this long.
    if (options.stall_limit_s > 0) soup_session_set_timeout(session_.get(), static_cast<guint>(options.stall_limit_s));
  }
  ~Session() {
    {
      // The session is released while its context is the default, and the inner block pops the
      // context before the last line gives up its reference.
      ThreadDefault on(context_);
      session_.reset();
    }
    g_main_context_unref(context_);
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  GMainContext* context() const { return context_; }
  SoupSession* get() const { return session_.get(); }

 private:
  GMainContext* context_;
  GRef<SoupSession> session_;
};

// Where one answer's body goes and how much of it is allowed.
struct HttpClient::Sink {
  // Exactly one destination is used: `text` when it is set, otherwise `fd`.
  std::uint64_t max_bytes = kNoSizeLimit;
  std::uint64_t received = 0;
  bool only_ok = false;  // read nothing unless the status is 200
  std::string* text = nullptr;
  int fd = -1;

  Status take(const char* data, std::size_t bytes) {
    // Checked before anything is stored, so a block that would cross the limit is refused whole.
    // With a limit of 100 and 90 received, a block of 10 passes and one of 20 fails; the first 90
    // bytes stay where they were put.
    if (max_bytes != kNoSizeLimit && received + bytes > max_bytes) return too_large();
    received += bytes;
    if (text) {
      text->append(data, bytes);
      return {};
    }
    std::size_t written = 0;
    while (written < bytes) {
      // write() may accept only part of the block, so the loop resumes at the first unwritten
      // byte. A call interrupted by a signal is simply repeated.
      ssize_t n = ::write(fd, data + written, bytes - written);
      if (n < 0) {
        if (errno == EINTR) continue;
        return make_error(system_error_text(errno));
      }
      written += static_cast<std::size_t>(n);
    }
    return {};
  }

  Error too_large() const { return make_error("a resposta passa de " + std::to_string(max_bytes) + " bytes"); }
};

// Runs from general to specific: the text must parse, the scheme must be https or http, and a host
// must be present. Only then does plain http depend on whether the host is loopback.
Status check_http_address(const std::string& url) {
  UriPtr parsed(g_uri_parse(url.c_str(), kUriFlags, nullptr));
  if (!parsed) return make_error("o endereço é inválido");
  std::string_view scheme = g_uri_get_scheme(parsed.get());
  const char* host = g_uri_get_host(parsed.get());
  if (scheme != "https" && scheme != "http") return make_error("o endereço não usa https");
  if (!host || !*host) return make_error("o endereço é inválido");
  if (scheme == "https" || is_loopback_host(host)) return {};
  return make_error("http sem criptografia só é permitido para este computador");
}

bool http_address_allowed(const std::string& url) { return bool(check_http_address(url)); }

std::string status_text(long status) {
  const char* phrase = nullptr;
  switch (status) {
    case 100:
      phrase = "Continue";
      break;
    case 101:
      phrase = "Switching Protocols";
      break;
    case 102:
      phrase = "Processing";
      break;
    case 200:
      phrase = "OK";
      break;
    case 201:
      phrase = "Created";
      break;
    case 202:
      phrase = "Accepted";
      break;
    case 203:
      phrase = "Non-Authoritative Information";
      break;
    case 204:
      phrase = "No Content";
      break;
    case 205:
      phrase = "Reset Content";
      break;
    case 206:
      phrase = "Partial Content";
      break;
    case 207:
      phrase = "Multi-Status";
      break;
    case 208:
      phrase = "Already Reported";
      break;
    case 226:
      phrase = "IM Used";
      break;
    case 300:
      phrase = "Multiple Choices";
      break;
    case 301:
      phrase = "Moved Permanently";
      break;
    case 302:
      phrase = "Found";
      break;
    case 303:
      phrase = "See Other";
      break;
    case 304:
      phrase = "Not Modified";
      break;
    case 305:
      phrase = "Use Proxy";
      break;
    case 307:
      phrase = "Temporary Redirect";
      break;
    case 308:
      phrase = "Permanent Redirect";
      break;
    case 400:
      phrase = "Bad Request";
      break;
    case 401:
      phrase = "Unauthorized";
      break;
    case 402:
      phrase = "Payment Required";
      break;
    case 403:
      phrase = "Forbidden";
      break;
    case 404:
      phrase = "Not Found";
      break;
    case 405:
      phrase = "Method Not Allowed";
      break;
    case 406:
      phrase = "Not Acceptable";
      break;
    case 407:
      phrase = "Proxy Authentication Required";
      break;
    case 408:
      phrase = "Request Timeout";
      break;
    case 409:
      phrase = "Conflict";
      break;
    case 410:
      phrase = "Gone";
      break;
    case 411:
      phrase = "Length Required";
      break;
    case 412:
      phrase = "Precondition Failed";
      break;
    case 413:
      phrase = "Payload Too Large";
      break;
    case 414:
      phrase = "URI Too Long";
      break;
    case 415:
      phrase = "Unsupported Media Type";
      break;
    case 416:
      phrase = "Range Not Satisfiable";
      break;
    case 417:
      phrase = "Expectation Failed";
      break;
    case 418:
      phrase = "I'm a teapot";
      break;
    case 421:
      phrase = "Misdirected Request";
      break;
    case 422:
      phrase = "Unprocessable Entity";
      break;
    case 423:
      phrase = "Locked";
      break;
    case 424:
      phrase = "Failed Dependency";
      break;
    case 426:
      phrase = "Upgrade Required";
      break;
    case 428:
      phrase = "Precondition Required";
      break;
    case 429:
      phrase = "Too Many Requests";
      break;
    case 431:
      phrase = "Request Header Fields Too Large";
      break;
    case 451:
      phrase = "Unavailable For Legal Reasons";
      break;
    case 500:
      phrase = "Internal Server Error";
      break;
    case 501:
      phrase = "Not Implemented";
      break;
    case 502:
      phrase = "Bad Gateway";
      break;
    case 503:
      phrase = "Service Unavailable";
      break;
    case 504:
      phrase = "Gateway Timeout";
      break;
    case 505:
      phrase = "HTTP Version Not Supported";
      break;
    case 506:
      phrase = "Variant Also Negotiates";
      break;
    case 507:
      phrase = "Insufficient Storage";
      break;
    case 508:
      phrase = "Loop Detected";
      break;
    case 510:
      phrase = "Not Extended";
      break;
    case 511:
      phrase = "Network Authentication Required";
      break;
    default:
      break;
  }
  // A status without a case, such as 299, leaves the phrase null and yields just "299".
  std::string text = std::to_string(status);
  if (phrase) {
    text += ' ';
    text += phrase;
  }
  return text;
}

HttpClient::HttpClient(std::unique_ptr<Session> session, HttpOptions options)
    : session_(std::move(session)), options_(std::move(options)) {}
// The moves and the destructor are defined here because unique_ptr needs the complete Session type
// to delete it, and the header only declares that type.
HttpClient::HttpClient(HttpClient&&) noexcept = default;
HttpClient& HttpClient::operator=(HttpClient&&) noexcept = default;
HttpClient::~HttpClient() = default;

Result<HttpClient> HttpClient::create(HttpOptions options) {
  // The session reads the options first; only afterwards are they moved into the client.
  auto session = std::make_unique<Session>(options);
  return HttpClient(std::move(session), std::move(options));
}

Result<HttpResponse> HttpClient::get(const std::string& url, const Headers& extra_headers, std::uint64_t max_bytes) {
  HttpResponse response;
  Sink sink;
  sink.max_bytes = max_bytes;
  // The body is collected directly in the response. If perform() fails, the response is dropped
  // along with whatever had arrived.
  sink.text = &response.body;
  auto status = perform(url, extra_headers, nullptr, sink, true);
  if (!status) return Error{status.error()};
  response.status = *status;
  return response;
}

Result<HttpResponse> HttpClient::post_form(const std::string& url, const std::string& form_body) {
  HttpResponse response;
  Sink sink;
  // No limit is set here, so the sink's default applies and the answer's size is not bounded.
  sink.text = &response.body;
  auto status = perform(url, {}, &form_body, sink, true);
  if (!status) return Error{status.error()};
  response.status = *status;
  return response;
}

// An error after the body has begun can leave the first part of it in `fd`; the caller must not
// take the file as complete unless the status is success.
Status HttpClient::download(const std::string& url, int fd, std::uint64_t max_bytes) {
  Sink sink;
  sink.max_bytes = max_bytes;
  sink.fd = fd;
  sink.only_ok = true;
  auto status = perform(url, {}, nullptr, sink, false);
  if (!status) return Error{status.error()};
  return {};
}

// Returns the final status once the whole body is in the sink. The locals' order matters: the
// timers and the stop link are declared after the Cutoff they point to, so they are destroyed
// before it.
Result<long> HttpClient::perform(const std::string& url, const Headers& extra_headers, const std::string* form_body,
                                 Sink& sink, bool whole_time_limit) {
  if (auto allowed = check_http_address(url); !allowed) return Error{allowed.error()};
  // No null check is needed, because check_http_address() has just parsed the same text with the
  // same flags.
  UriPtr uri(g_uri_parse(url.c_str(), kUriFlags, nullptr));
  GMainContext* context = session_->context();
  ThreadDefault on(context);

  Cutoff cutoff;
  StopLink stop(options_.stop, cutoff);
  SourcePtr whole;
  // Started once, outside the redirect loop, so all hops and the reading of the body share this
  // one limit.
  if (whole_time_limit && options_.time_limit_ms > 0) {
    whole = cutoff.after(context, static_cast<guint>(options_.time_limit_ms));
  }
  // What libsoup reports is read in the light of why the request was cut short.
  auto failure = [&cutoff](const GError* error) {
    switch (cutoff.cause()) {
      case Cutoff::Cause::TimedOut:
        return make_error("o servidor demorou demais para responder");
      case Cutoff::Cause::Stopped:
        return make_error("a transferência foi interrompida");
      case Cutoff::Cause::None:
        break;
    }
    return make_error(transfer_error_text(error));
  };

  const char* method = form_body ? SOUP_METHOD_POST : SOUP_METHOD_GET;
  for (int redirects = 0;; ++redirects) {
    auto message = GRef<SoupMessage>::adopt(soup_message_new_from_uri(method, uri.get()));
    // libsoup must not follow redirects by itself, since the loop below checks each target and
    // counts the hops.
    soup_message_add_flags(message.get(), SOUP_MESSAGE_NO_REDIRECT);
    SoupMessageHeaders* headers = soup_message_get_request_headers(message.get());
    const Headers* lists[] = {&options_.headers, &extra_headers};
    for (const Headers* list : lists) {
      for (const auto& header : *list) add_header(headers, header);
    }
    if (form_body) {
      GBytesPtr body(g_bytes_new(form_body->data(), form_body->size()));
      soup_message_set_request_body_from_bytes(message.get(), "application/x-www-form-urlencoded", body.get());
    }
    // Connecting (and the TLS handshake) ends once the request is on its way.
    SourcePtr connecting;
    // Armed anew for each hop, in milliseconds: a limit of 5 becomes 5000. With no limit the
    // pointer stays null and resetting it does nothing.
    if (options_.connect_limit_s > 0) {
      connecting = cutoff.after(context, static_cast<guint>(options_.connect_limit_s * 1000));
    }
    // Once the request headers are written the handler destroys the timer, so a slow answer is not
    // taken for a slow connection. The handler holds the address of `connecting`, so the
    // connection is declared after it and ends first on an early return as well.
    SignalConnection connected(
        message.get(),
        g_signal_connect_swapped(message.get(), "wrote-headers",
                                 G_CALLBACK(+[](SourcePtr* source, SoupMessage*) { source->reset(); }), &connecting));

    auto sent = await(context, [&](GAsyncReadyCallback done, gpointer slot) {
      soup_session_send_async(session_->get(), message.get(), G_PRIORITY_DEFAULT, cutoff.cancellable(), done, slot);
    });
    GErrorHolder error;
    auto stream = GRef<GInputStream>::adopt(soup_session_send_finish(session_->get(), sent.get(), error.out()));
    connected.disconnect();
    // The timer may still be armed if sending failed before the headers were written.
    connecting.reset();
    if (!stream) return failure(error.get());

    guint status = soup_message_get_status(message.get());
    const char* location = soup_message_headers_get_one(soup_message_get_response_headers(message.get()), "Location");
    // With following turned off, or without a Location header, a redirect status falls through and
    // is handled like any other answer.
    if (options_.follow_https_redirects && is_redirect(status) && location) {
      // A hop to plain http could leave this machine in the clear.
      UriPtr next(g_uri_parse_relative(uri.get(), location, kUriFlags, nullptr));
      if (!next) return make_error("o servidor deu uma resposta inválida");
      if (std::string_view(g_uri_get_scheme(next.get())) != "https") {
        return make_error("o endereço usa um protocolo não permitido");
      }
      // The count starts at 0, so five redirects are followed and a sixth is an error, after at
      // most six requests.
      if (redirects == kMaxRedirects) return make_error("o servidor redirecionou vezes demais");
      // A 303 always continues as GET, and so does a POST answered by 301 or 302; the body is
      // dropped with it. 307 and 308 repeat the method and the body unchanged.
      if (status == 303 || (form_body && (status == 301 || status == 302))) {
        method = SOUP_METHOD_GET;
        form_body = nullptr;
      }
      uri = std::move(next);
      continue;
    }

    // Tested before the first read, so an error page's body never reaches the file.
    if (sink.only_ok && status != 200) return make_error("o servidor respondeu com o status " + std::to_string(status));
    SoupMessageHeaders* answer = soup_message_get_response_headers(message.get());
    // A declared length over the limit is refused without reading the body. A chunked answer
    // declares none, so there the running count in Sink::take() enforces the limit.
    if (sink.max_bytes != kNoSizeLimit && soup_message_headers_get_encoding(answer) == SOUP_ENCODING_CONTENT_LENGTH &&
        static_cast<std::uint64_t>(soup_message_headers_get_content_length(answer)) > sink.max_bytes) {
      return sink.too_large();
    }
    std::string buffer(kReadSize, '\0');
    for (;;) {
      // The read fills `buffer` while the context turns. Awaiting it here keeps the buffer and the
      // stream alive and untouched until the read has finished.
      auto read = await(context, [&](GAsyncReadyCallback done, gpointer slot) {
        g_input_stream_read_async(stream.get(), buffer.data(), buffer.size(), G_PRIORITY_DEFAULT, cutoff.cancellable(),
                                  done, slot);
      });
      gssize n = g_input_stream_read_finish(stream.get(), read.get(), error.out());
      if (n < 0) return failure(error.get());
      // Zero bytes mark the end of the body; a negative count is an error, explained by the
      // cutoff's cause if there is one.
      if (n == 0) break;
      if (Status taken = sink.take(buffer.data(), static_cast<std::size_t>(n)); !taken) return Error{taken.error()};
    }
    return static_cast<long>(status);
  }
}

}  // namespace vindra::platform
