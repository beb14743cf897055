/*
 * Fetches an address with libcurl, either into a string or into an open file descriptor, under a
 * byte limit and an optional stop flag. get_text and download each fill a Transfer and pass it to
 * perform, which checks the address, sets up a fresh handle and runs it to the end on the calling
 * thread. While it runs, curl calls on_body and on_progress with that Transfer. on_body records
 * there why it refused data, and perform turns the record into the error text.
 */
#include "platform/update_http.h"

#include <curl/curl.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <mutex>
#include "platform/error_text.h"
#include "platform/loopback.h"

namespace vindra::platform {

namespace {

struct CurlDeleter {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct CurlUrlDeleter {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
struct CurlTextDeleter {
  void operator()(char* text) const { curl_free(text); }
};
using CurlText = std::unique_ptr<char, CurlTextDeleter>;

// curl allocates the text, so it is handed to CurlText, which releases it with curl_free. Null
// means the part is absent or could not be read.
CurlText url_part(CURLU* url, CURLUPart part) {
  char* text = nullptr;
  if (curl_url_get(url, part, &text, 0) != CURLUE_OK) return nullptr;
  return CurlText(text);
}


// Transfers may start on several threads; call_once makes the others wait until the one global
// initialisation is done.
void init_curl_once() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// One transfer: where the body goes, how much is allowed, what went wrong.
struct Transfer {
  CURL* handle = nullptr;
  std::uint64_t max_bytes = 0;
  std::uint64_t received = 0;
  bool too_large = false;
  bool only_ok = false;  // write nothing unless the status is 200
  long refused_status = 0;
  // The body goes here when set, and to `fd` otherwise, so a caller has to set one of the two.
  std::string* text = nullptr;
  int fd = -1;
  int write_errno = 0;
  const std::atomic<bool>* stop = nullptr;
};

// A non-zero return makes curl abort the transfer. Without a stop flag it runs on.
int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  const auto* transfer = static_cast<Transfer*>(user);
  return transfer->stop && transfer->stop->load() ? 1 : 0;
}

// Taking fewer bytes than offered makes curl fail the transfer, so each `return 0` first stores
// its reason in the Transfer. The size check precedes the write, so no more than max_bytes ever
// reaches the text or the file: with a limit of 100 and 90 received, a block of 20 is refused
// whole.
size_t on_body(char* data, size_t size, size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  const size_t bytes = size * count;
  if (transfer->only_ok) {
    long status = 0;
    curl_easy_getinfo(transfer->handle, CURLINFO_RESPONSE_CODE, &status);
    if (status != 200) {
      transfer->refused_status = status;
      return 0;
    }
  }
  if (transfer->received + bytes > transfer->max_bytes) {
    transfer->too_large = true;
    return 0;
  }
  transfer->received += bytes;
  if (transfer->text) {
    transfer->text->append(data, bytes);
    return bytes;
  }
  size_t written = 0;
  // write() may take only part of the block, so the loop goes on from `written`; an interrupted
  // call is repeated.
  while (written < bytes) {
    ssize_t n = ::write(transfer->fd, data + written, bytes - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      transfer->write_errno = errno;
      return 0;
    }
    written += static_cast<size_t>(n);
  }
  return bytes;
}

Result<long> perform(const std::string& url, const std::string& user_agent, Transfer& transfer, bool whole_time_limit) {
  if (!update_address_allowed(url)) return make_error("endereço não permitido (só https)");
  init_curl_once();
  std::unique_ptr<CURL, CurlDeleter> handle(curl_easy_init());
  if (!handle) return make_error("o cliente HTTP não pôde ser criado");
  CURL* h = handle.get();
  transfer.handle = h;
  curl_easy_setopt(h, CURLOPT_URL, url.c_str());
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  // A hop to plain http could leave this machine in the clear.
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
  // Applies to a loopback start too: a redirect from there to another http address is refused.
  curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(h, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(h, CURLOPT_USERAGENT, user_agent.c_str());
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, 30L);
  // A stalled transfer ends after a minute; a large one may take as long as it moves.
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, 60L);
  if (whole_time_limit) curl_easy_setopt(h, CURLOPT_TIMEOUT, 60L);
  // Stops early when the server declares too large a size; on_body catches a body whose size was
  // not declared.
  curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(transfer.max_bytes));
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, on_body);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &transfer);
  // curl calls on_progress only with this switched off; without it the stop flag would go unread.
  curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, on_progress);
  curl_easy_setopt(h, CURLOPT_XFERINFODATA, &transfer);

  CURLcode code = curl_easy_perform(h);
  long status = 0;
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
  // The recorded reasons come before `code`, because curl reports a refusal by on_body merely as a
  // write error.
  if (transfer.refused_status) return make_error("o servidor respondeu com o status " + std::to_string(transfer.refused_status));
  if (transfer.too_large || code == CURLE_FILESIZE_EXCEEDED) {
    return make_error("a resposta passa de " + std::to_string(transfer.max_bytes) + " bytes");
  }
  if (transfer.write_errno) return make_error(system_error_text(transfer.write_errno));
  if (code != CURLE_OK) return make_error(transfer_error_text(code));
  return status;
}

}  // namespace

bool update_address_allowed(const std::string& url) {
  std::unique_ptr<CURLU, CurlUrlDeleter> parsed(curl_url());
  // Without flags curl does not guess a missing scheme, so "host/feed" fails here.
  if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) return false;
  CurlText scheme = url_part(parsed.get(), CURLUPART_SCHEME);
  CurlText host = url_part(parsed.get(), CURLUPART_HOST);
  if (!scheme || !host) return false;
  std::string_view s = scheme.get();
  if (s == "https") return true;
  return s == "http" && is_loopback_host(host.get());
}

Result<UpdateHttpAnswer> UpdateHttp::get_text(const std::string& url, std::uint64_t max_bytes) const {
  UpdateHttpAnswer answer;
  Transfer transfer;
  transfer.max_bytes = max_bytes;
  transfer.text = &answer.body;
  transfer.stop = stop_;
  auto status = perform(url, user_agent_, transfer, true);
  if (!status) return Error{status.error()};
  answer.status = *status;
  return answer;
}

Status UpdateHttp::download(const std::string& url, int fd, std::uint64_t max_bytes) const {
  Transfer transfer;
  transfer.max_bytes = max_bytes;
  transfer.fd = fd;
  transfer.only_ok = true;
  transfer.stop = stop_;
  // No limit on the whole time, as a large package may be slow; the stall limit still applies.
  auto status = perform(url, user_agent_, transfer, false);
  if (!status) return Error{status.error()};
  // An answer without a body never reaches on_body, so its status is still unchecked here.
  if (*status != 200) return make_error("o servidor respondeu com o status " + std::to_string(*status));
  return {};
}

}  // namespace vindra::platform
