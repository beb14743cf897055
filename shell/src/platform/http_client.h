#pragma once
// The program's one HTTP client, for sign-in and for updates alike: TLS
// checked against the system's certificate store, only https (or plain http
// to this machine), each request bounded in time and, when asked, in size.
// It stands on libsoup, which the web view has loaded already: a request runs
// on a main context of the client's own, which the calling thread turns
// until the answer is in, so any thread may use a client it made.

#include <gio/gio.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/result.h"

namespace vindra::platform {

// Tokens, codes and packages travel only over TLS, except to this machine's
// own addresses (a development service or identity provider on loopback).
// The error says why an address is refused.
Status check_http_address(const std::string& url);
bool http_address_allowed(const std::string& url);

struct HttpResponse {
  long status = 0;
  std::string body;
};

// "503 Service Unavailable"; the number alone when it has no standard phrase.
std::string status_text(long status);

struct HttpOptions {
  using Headers = std::vector<std::string>;  // "Name: value"

  Headers headers;                      // sent with every request
  std::string user_agent;               // none when empty
  GCancellable* stop = nullptr;         // once cancelled, a transfer ends early as an error; outlives the client
  bool follow_https_redirects = false;  // otherwise redirects are never followed
  long time_limit_ms = 0;               // whole request (not downloads); 0: none
  long connect_limit_s = 0;             // until the request is on its way; 0: the system's own
  long stall_limit_s = 0;               // ends a transfer that moves nothing this long; 0: none
};

class HttpClient {
 public:
  using Headers = HttpOptions::Headers;
  static constexpr std::uint64_t kNoSizeLimit = 0;

  // The error is the client's own text.
  static Result<HttpClient> create(HttpOptions options = {});

  // The answer whatever its status. The error text says why no answer came
  // (refused address, connection, TLS, time limit, size, stop).
  Result<HttpResponse> get(const std::string& url, const Headers& extra_headers = {},
                           std::uint64_t max_bytes = kNoSizeLimit);
  // `form_body` is already application/x-www-form-urlencoded.
  Result<HttpResponse> post_form(const std::string& url, const std::string& form_body);
  // Writes a 200 answer's body to `fd` (a new, empty file); any other status,
  // or more than `max_bytes`, is an error. No time limit but the stall limit.
  Status download(const std::string& url, int fd, std::uint64_t max_bytes);

  HttpClient(HttpClient&&) noexcept;
  HttpClient& operator=(HttpClient&&) noexcept;
  ~HttpClient();

 private:
  class Session;  // the libsoup session on its own main context
  struct Sink;    // where one answer's body goes

  HttpClient(std::unique_ptr<Session> session, HttpOptions options);
  Result<long> perform(const std::string& url, const Headers& extra_headers, const std::string* form_body, Sink& sink,
                       bool whole_time_limit);

  std::unique_ptr<Session> session_;
  HttpOptions options_;
};

}  // namespace vindra::platform
