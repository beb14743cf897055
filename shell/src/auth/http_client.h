#pragma once
// The one HTTP client of a sign-in or a refresh: TLS checked against the
// system's certificate store, 30 seconds per request, redirects never
// followed, and only https (or http to this machine).

#include <curl/curl.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "auth/url_tools.h"
#include "platform/result.h"

namespace vindra::auth {

struct HttpResponse {
  long status = 0;
  std::string body;
};

// "503 Service Unavailable"; the number alone when it has no standard phrase.
std::string status_text(long status);

class HttpClient {
 public:
  using Headers = std::vector<std::string>;  // "Name: value"

  // The error is the client's own text.
  static Result<HttpClient> create();

  // Every request carries "Accept: application/json". The error text says why
  // no answer came (refused address, connection, TLS, time limit).
  Result<HttpResponse> get(const std::string& url, const Headers& extra_headers = {});
  Result<HttpResponse> post_form(const std::string& url, const FormPairs& pairs);

 private:
  struct CurlDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
  };
  explicit HttpClient(CURL* handle) : handle_(handle) {}
  Result<HttpResponse> perform(const std::string& url, const Headers& extra_headers, const std::string* form_body);

  std::unique_ptr<CURL, CurlDeleter> handle_;
};

}  // namespace vindra::auth
