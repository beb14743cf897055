/*
 * Splits addresses and converts between key-value pairs and form-encoded text. parse_url and
 * append_query both go through parse_handle, so they accept the same addresses. form_encode
 * produces request bodies as well as the query that append_query inserts, and form_decode reads
 * such text back.
 */
#include "auth/url_tools.h"

#include <glib.h>

#include <memory>

#include "platform/encoding.h"

namespace vindra::auth {
namespace {

struct UriUnref {
  void operator()(GUri* uri) const { g_uri_unref(uri); }
};
using UriHandle = std::unique_ptr<GUri, UriUnref>;

// Escapes are kept as written: the parts read back as the text gave them.
constexpr GUriFlags kUriFlags = GUriFlags(G_URI_FLAGS_ENCODED | G_URI_FLAGS_SCHEME_NORMALIZE);

std::string text_or_empty(const char* text) { return text ? std::string(text) : std::string(); }

// GLib's own error is not requested; callers get one fixed text whatever the cause.
Result<UriHandle> parse_handle(const std::string& text) {
  UriHandle uri(g_uri_parse(text.c_str(), kUriFlags, nullptr));
  if (!uri) return make_error("o endereço é inválido");
  return uri;
}

// The characters that form encoding leaves as they are. "~" is not among them and becomes "%7E".
bool is_form_safe(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '*' || c == '-' ||
         c == '.' || c == '_';
}

void append_encoded(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  // The bytes must be unsigned: as a signed char, a byte above 127 would give a negative index
  // into kHex. "é" is the bytes C3 A9 and becomes "%C3%A9".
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
  // UTF-8 is repaired after decoding, because an escape such as "%FF" can produce a byte that is
  // not valid UTF-8.
  return platform::to_valid_utf8(platform::percent_decode(text, true));
}

}  // namespace

// A missing part becomes an empty string, so an absent query and an empty one look the same.
Result<ParsedUrl> parse_url(const std::string& text) {
  auto url = parse_handle(text);
  if (!url) return make_error(url.error());
  GUri* uri = url->get();
  ParsedUrl parsed;
  parsed.scheme = text_or_empty(g_uri_get_scheme(uri));
  parsed.host = text_or_empty(g_uri_get_host(uri));
  // GLib gives an IPv6 literal without the brackets the address wrote.
  if (parsed.host.find(':') != std::string::npos) parsed.host = "[" + parsed.host + "]";
  parsed.path = text_or_empty(g_uri_get_path(uri));
  parsed.query = text_or_empty(g_uri_get_query(uri));
  return parsed;
}

std::string form_encode(const FormPairs& pairs) {
  std::string out;
  for (const auto& [key, value] : pairs) {
    // `out` is empty only before the first pair, since even an empty key and value add "=".
    if (!out.empty()) out += '&';
    append_encoded(out, key);
    out += '=';
    append_encoded(out, value);
  }
  return out;
}

// Keeps the order and repeated keys. "a=1&&b" gives (a, 1) and (b, ""), and "k=x=y" gives k the
// value "x=y" because only the first "=" splits.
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
  // The fragment must stay last, so the pairs go before it: "p?x=1#f" with k=v becomes
  // "p?x=1&k=v#f", and "p?" becomes "p?k=v". Parameters already present are kept, even under the
  // same key.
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
