#include "auth/url_tools.h"

#include <curl/curl.h>

#include <memory>

#include "platform/encoding.h"

namespace vindra::auth {
namespace {

struct UrlDeleter {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
using UrlHandle = std::unique_ptr<CURLU, UrlDeleter>;

struct CurlFree {
  void operator()(char* p) const { curl_free(p); }
};

std::string get_part(CURLU* url, CURLUPart part) {
  char* raw = nullptr;
  if (curl_url_get(url, part, &raw, 0) != CURLUE_OK) return {};
  std::unique_ptr<char, CurlFree> owned(raw);
  return raw ? std::string(raw) : std::string();
}

Result<UrlHandle> parse_handle(const std::string& text) {
  UrlHandle url(curl_url());
  if (!url) return make_error("memória insuficiente");
  CURLUcode code = curl_url_set(url.get(), CURLUPART_URL, text.c_str(), CURLU_NON_SUPPORT_SCHEME);
  if (code != CURLUE_OK) return make_error("o endereço é inválido");
  return url;
}

bool is_form_safe(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '*' || c == '-' ||
         c == '.' || c == '_';
}

void append_encoded(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (unsigned char c : text) {
    if (is_form_safe(c)) {
      out += static_cast<char>(c);
    } else if (c == ' ') {
      out += '+';
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
}

std::string decode_component(std::string_view text) {
  return platform::to_valid_utf8(platform::percent_decode(text, true));
}

}  // namespace

Result<ParsedUrl> parse_url(const std::string& text) {
  auto url = parse_handle(text);
  if (!url) return make_error(url.error());
  ParsedUrl parsed;
  parsed.scheme = get_part(url->get(), CURLUPART_SCHEME);
  parsed.host = get_part(url->get(), CURLUPART_HOST);
  parsed.path = get_part(url->get(), CURLUPART_PATH);
  parsed.query = get_part(url->get(), CURLUPART_QUERY);
  return parsed;
}

std::string form_encode(const FormPairs& pairs) {
  std::string out;
  for (const auto& [key, value] : pairs) {
    if (!out.empty()) out += '&';
    append_encoded(out, key);
    out += '=';
    append_encoded(out, value);
  }
  return out;
}

FormPairs form_decode(std::string_view query) {
  FormPairs pairs;
  while (!query.empty()) {
    std::size_t amp = query.find('&');
    std::string_view piece = query.substr(0, amp);
    query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
    if (piece.empty()) continue;
    std::size_t eq = piece.find('=');
    std::string_view key = piece.substr(0, eq);
    std::string_view value = eq == std::string_view::npos ? std::string_view() : piece.substr(eq + 1);
    pairs.emplace_back(decode_component(key), decode_component(value));
  }
  return pairs;
}

Result<std::string> append_query(const std::string& text, const FormPairs& pairs) {
  if (auto url = parse_handle(text); !url) return make_error(url.error());
  // Spliced into the text as given: re-serialising would rewrite the
  // provider's own escapes.
  std::size_t fragment = text.find('#');
  std::string head = text.substr(0, fragment);
  std::string tail = fragment == std::string::npos ? std::string() : text.substr(fragment);
  std::size_t question = head.find('?');
  if (question == std::string::npos) {
    head += '?';
  } else if (question + 1 < head.size()) {
    head += '&';
  }
  return head + form_encode(pairs) + tail;
}

}  // namespace vindra::auth
