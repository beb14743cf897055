#include "platform/http_client.h"

#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <string_view>

#include "platform/error_text.h"
#include "platform/loopback.h"

namespace vindra::platform {
namespace {

struct HeaderList {
  curl_slist* list = nullptr;
  ~HeaderList() { curl_slist_free_all(list); }
  bool add(const std::string& header) {
    curl_slist* grown = curl_slist_append(list, header.c_str());
    if (!grown) return false;
    list = grown;
    return true;
  }
};

struct CurlUrlDeleter {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
struct CurlTextDeleter {
  void operator()(char* text) const { curl_free(text); }
};
using CurlText = std::unique_ptr<char, CurlTextDeleter>;

CurlText url_part(CURLU* url, CURLUPart part) {
  char* text = nullptr;
  if (curl_url_get(url, part, &text, 0) != CURLUE_OK) return nullptr;
  return CurlText(text);
}

bool global_init_ok() {
  static std::once_flag once;
  static CURLcode result = CURLE_OK;
  std::call_once(once, [] { result = curl_global_init(CURL_GLOBAL_DEFAULT); });
  return result == CURLE_OK;
}

}  // namespace

// Where one answer's body goes, how much is allowed, and what went wrong.
struct HttpClient::Transfer {
  CURL* handle = nullptr;
  std::uint64_t max_bytes = kNoSizeLimit;
  std::uint64_t received = 0;
  bool too_large = false;
  bool only_ok = false;  // write nothing unless the status is 200
  long refused_status = 0;
  std::string* text = nullptr;
  int fd = -1;
  int write_errno = 0;
  const std::atomic<bool>* stop = nullptr;

  static int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto* transfer = static_cast<Transfer*>(user);
    return transfer->stop->load() ? 1 : 0;
  }

  static size_t on_body(char* data, size_t size, size_t count, void* user) {
    return static_cast<Transfer*>(user)->take(data, size * count);
  }

  size_t take(const char* data, size_t bytes) {
    if (only_ok) {
      long status = 0;
      curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
      if (status != 200) {
        refused_status = status;
        return 0;
      }
    }
    if (max_bytes != kNoSizeLimit && received + bytes > max_bytes) {
      too_large = true;
      return 0;
    }
    received += bytes;
    if (text) {
      text->append(data, bytes);
      return bytes;
    }
    size_t written = 0;
    while (written < bytes) {
      ssize_t n = ::write(fd, data + written, bytes - written);
      if (n < 0) {
        if (errno == EINTR) continue;
        write_errno = errno;
        return 0;
      }
      written += static_cast<size_t>(n);
    }
    return bytes;
  }
};

Status check_http_address(const std::string& url) {
  std::unique_ptr<CURLU, CurlUrlDeleter> parsed(curl_url());
  if (!parsed) return make_error("memória insuficiente");
  if (curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) {
    return make_error("o endereço é inválido");
  }
  CurlText scheme = url_part(parsed.get(), CURLUPART_SCHEME);
  CurlText host = url_part(parsed.get(), CURLUPART_HOST);
  if (!scheme) return make_error("o endereço é inválido");
  std::string_view s = scheme.get();
  if (s == "https") return {};
  if (s == "http") {
    if (host && is_loopback_host(host.get())) return {};
    return make_error("http sem criptografia só é permitido para este computador");
  }
  return make_error("o endereço não usa https");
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
  std::string text = std::to_string(status);
  if (phrase) {
    text += ' ';
    text += phrase;
  }
  return text;
}

Result<HttpClient> HttpClient::create(HttpOptions options) {
  if (!global_init_ok()) return make_error("a biblioteca HTTP não pôde ser iniciada");
  CURL* handle = curl_easy_init();
  if (!handle) return make_error("o cliente HTTP não pôde ser criado");
  return HttpClient(handle, std::move(options));
}

Result<HttpResponse> HttpClient::get(const std::string& url, const Headers& extra_headers, std::uint64_t max_bytes) {
  HttpResponse response;
  Transfer transfer;
  transfer.max_bytes = max_bytes;
  transfer.text = &response.body;
  auto status = perform(url, extra_headers, nullptr, transfer, true);
  if (!status) return Error{status.error()};
  response.status = *status;
  return response;
}

Result<HttpResponse> HttpClient::post_form(const std::string& url, const std::string& form_body) {
  HttpResponse response;
  Transfer transfer;
  transfer.text = &response.body;
  auto status = perform(url, {"Content-Type: application/x-www-form-urlencoded"}, &form_body, transfer, true);
  if (!status) return Error{status.error()};
  response.status = *status;
  return response;
}

Status HttpClient::download(const std::string& url, int fd, std::uint64_t max_bytes) {
  Transfer transfer;
  transfer.max_bytes = max_bytes;
  transfer.fd = fd;
  transfer.only_ok = true;
  auto status = perform(url, {}, nullptr, transfer, false);
  if (!status) return Error{status.error()};
  if (*status != 200) return make_error("o servidor respondeu com o status " + std::to_string(*status));
  return {};
}

Result<long> HttpClient::perform(const std::string& url, const Headers& extra_headers, const std::string* form_body,
                                 Transfer& transfer, bool whole_time_limit) {
  if (auto allowed = check_http_address(url); !allowed) return Error{allowed.error()};

  CURL* curl = handle_.get();
  curl_easy_reset(curl);  // keeps the open connections, forgets the last request
  HeaderList headers;
  const Headers* lists[] = {&options_.headers, &extra_headers};
  for (const Headers* list : lists) {
    for (const auto& header : *list) {
      if (!headers.add(header)) return make_error("memória insuficiente");
    }
  }

  transfer.handle = curl;
  transfer.stop = options_.stop;
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  if (options_.follow_https_redirects) {
    // A hop to plain http could leave this machine in the clear.
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
  } else {
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  }
  if (!options_.user_agent.empty()) curl_easy_setopt(curl, CURLOPT_USERAGENT, options_.user_agent.c_str());
  if (options_.connect_limit_s > 0) curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, options_.connect_limit_s);
  if (options_.stall_limit_s > 0) {
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, options_.stall_limit_s);
  }
  if (whole_time_limit && options_.time_limit_ms > 0) {
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, options_.time_limit_ms);
  }
  if (transfer.max_bytes != kNoSizeLimit) {
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(transfer.max_bytes));
  }
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.list);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Transfer::on_body);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
  if (transfer.stop) {
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, Transfer::on_progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
  }
  if (form_body) {
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(form_body->size()));
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, form_body->c_str());
  }

  CURLcode code = curl_easy_perform(curl);
  // The handle must not point at this frame's header list or transfer once we return.
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, nullptr);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, nullptr);
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  if (transfer.refused_status) {
    return make_error("o servidor respondeu com o status " + std::to_string(transfer.refused_status));
  }
  if (transfer.too_large || code == CURLE_FILESIZE_EXCEEDED) {
    return make_error("a resposta passa de " + std::to_string(transfer.max_bytes) + " bytes");
  }
  if (transfer.write_errno) return make_error(system_error_text(transfer.write_errno));
  if (code != CURLE_OK) return make_error(transfer_error_text(code));
  return status;
}

}  // namespace vindra::platform
