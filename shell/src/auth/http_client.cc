/*
 * Sends one request at a time over a reused libcurl easy handle and collects the answer in memory.
 * create() initialises libcurl once for the process and hands the new handle to the client. get()
 * and post_form() both go through perform(), which checks the address, sets every option afresh
 * and runs the transfer. An HTTP error status is still a successful Result here; only a refused
 * address, lack of memory or a failed transfer gives an error. Because the handle is shared by all
 * requests of a client, two threads must not use it together.
 */
#include "auth/http_client.h"

#include <mutex>

#include "platform/error_text.h"

namespace vindra::auth {
namespace {

constexpr long kRequestTimeoutMs = 30'000;

// Frees the header list on every way out of perform(). curl_slist_append() returns null on failure
// and leaves the old list intact, so add() replaces the pointer only after success and the earlier
// headers are still freed.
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

// libcurl may call this many times for one answer, so each piece is appended. Returning any other
// count than the one received would make libcurl abort the transfer.
size_t collect_body(char* data, size_t size, size_t count, void* user) {
  static_cast<std::string*>(user)->append(data, size * count);
  return size * count;
}

// Concurrent first callers wait in call_once until the initialisation has finished. The result is
// stored, so a failure is reported to every later create() as well and not retried.
bool global_init_ok() {
  static std::once_flag once;
  static CURLcode result = CURLE_OK;
  std::call_once(once, [] { result = curl_global_init(CURL_GLOBAL_DEFAULT); });
  return result == CURLE_OK;
}

}  // namespace

// Gives "404 Not Found" for 404 and just "599" for 599, which has no phrase in the table.
std::string status_text(long status) {
  const char* phrase = nullptr;
  switch (status) {
    case 100: phrase = "Continue"; break;
    case 101: phrase = "Switching Protocols"; break;
    case 102: phrase = "Processing"; break;
    case 200: phrase = "OK"; break;
    case 201: phrase = "Created"; break;
    case 202: phrase = "Accepted"; break;
    case 203: phrase = "Non-Authoritative Information"; break;
    case 204: phrase = "No Content"; break;
    case 205: phrase = "Reset Content"; break;
    case 206: phrase = "Partial Content"; break;
    case 207: phrase = "Multi-Status"; break;
    case 208: phrase = "Already Reported"; break;
    case 226: phrase = "IM Used"; break;
    case 300: phrase = "Multiple Choices"; break;
    case 301: phrase = "Moved Permanently"; break;
    case 302: phrase = "Found"; break;
    case 303: phrase = "See Other"; break;
    case 304: phrase = "Not Modified"; break;
    case 305: phrase = "Use Proxy"; break;
    case 307: phrase = "Temporary Redirect"; break;
    case 308: phrase = "Permanent Redirect"; break;
    case 400: phrase = "Bad Request"; break;
    case 401: phrase = "Unauthorized"; break;
    case 402: phrase = "Payment Required"; break;
    case 403: phrase = "Forbidden"; break;
    case 404: phrase = "Not Found"; break;
    case 405: phrase = "Method Not Allowed"; break;
    case 406: phrase = "Not Acceptable"; break;
    case 407: phrase = "Proxy Authentication Required"; break;
    case 408: phrase = "Request Timeout"; break;
    case 409: phrase = "Conflict"; break;
    case 410: phrase = "Gone"; break;
    case 411: phrase = "Length Required"; break;
    case 412: phrase = "Precondition Failed"; break;
    case 413: phrase = "Payload Too Large"; break;
    case 414: phrase = "URI Too Long"; break;
    case 415: phrase = "Unsupported Media Type"; break;
    case 416: phrase = "Range Not Satisfiable"; break;
    case 417: phrase = "Expectation Failed"; break;
    case 418: phrase = "I'm a teapot"; break;
    case 421: phrase = "Misdirected Request"; break;
    case 422: phrase = "Unprocessable Entity"; break;
    case 423: phrase = "Locked"; break;
    case 424: phrase = "Failed Dependency"; break;
    case 426: phrase = "Upgrade Required"; break;
    case 428: phrase = "Precondition Required"; break;
    case 429: phrase = "Too Many Requests"; break;
    case 431: phrase = "Request Header Fields Too Large"; break;
    case 451: phrase = "Unavailable For Legal Reasons"; break;
    case 500: phrase = "Internal Server Error"; break;
    case 501: phrase = "Not Implemented"; break;
    case 502: phrase = "Bad Gateway"; break;
    case 503: phrase = "Service Unavailable"; break;
    case 504: phrase = "Gateway Timeout"; break;
    case 505: phrase = "HTTP Version Not Supported"; break;
    case 506: phrase = "Variant Also Negotiates"; break;
    case 507: phrase = "Insufficient Storage"; break;
    case 508: phrase = "Loop Detected"; break;
    case 510: phrase = "Not Extended"; break;
    case 511: phrase = "Network Authentication Required"; break;
    default: break;
  }
  std::string text = std::to_string(status);
  if (phrase) {
    text += ' ';
    text += phrase;
  }
  return text;
}

Result<HttpClient> HttpClient::create() {
  if (!global_init_ok()) return make_error("a biblioteca HTTP não pôde ser iniciada");
  CURL* handle = curl_easy_init();
  if (!handle) return make_error("o cliente HTTP não pôde ser criado");
  // From here the client's unique_ptr owns the handle and cleans it up.
  return HttpClient(handle);
}

Result<HttpResponse> HttpClient::get(const std::string& url, const Headers& extra_headers) {
  return perform(url, extra_headers, nullptr);
}

Result<HttpResponse> HttpClient::post_form(const std::string& url, const FormPairs& pairs) {
  // The encoded text stays in this frame while perform() runs, which matters because libcurl reads
  // it through a pointer.
  std::string body = form_encode(pairs);
  return perform(url, {"Content-Type: application/x-www-form-urlencoded"}, &body);
}

Result<HttpResponse> HttpClient::perform(const std::string& url, const Headers& extra_headers,
                                         const std::string* form_body) {
  // Checked before any option is set, so a refused address never reaches libcurl.
  if (auto allowed = check_transport(url); !allowed) return make_error(allowed.error());

  CURL* curl = handle_.get();
  curl_easy_reset(curl);  // keeps the open connections, forgets the last request
  HeaderList headers;
  if (!headers.add("Accept: application/json")) return make_error("memória insuficiente");
  for (const auto& header : extra_headers) {
    if (!headers.add(header)) return make_error("memória insuficiente");
  }

  HttpResponse response;
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  // A redirect comes back as an ordinary response with its 3xx status, and the headers and form
  // are not sent on to another address.
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  // Keeps libcurl from using signals for its timeouts, which would be unsafe in a program with
  // several threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, kRequestTimeoutMs);
  // libcurl keeps only the pointer, so the list must live until the transfer ends.
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.list);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect_body);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &response.body);
  if (form_body) {
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    // The explicit size makes libcurl send exactly this many bytes and not measure the text up to
    // its first null byte. The body itself is not copied, so it has to outlive
    // curl_easy_perform().
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(form_body->size()));
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, form_body->c_str());
  }

  CURLcode code = curl_easy_perform(curl);
  // The handle must not point at this frame's header list once we return.
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
  if (code != CURLE_OK) return make_error(platform::transfer_error_text(code));
  // Read only after a completed transfer; before that status is still 0.
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.status);
  return response;
}

}  // namespace vindra::auth
