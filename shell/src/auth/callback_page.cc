/*
 * Decides what the browser is told when it reaches the loopback listener, and builds the pages it
 * shows. answer_callback takes the method and target from the request line, then checks path,
 * method, repeated parameters and state, in that order, before it acts on an error or a code. A
 * refusal up to the state check leaves the sign-in waiting; past it, the reply either fails the
 * sign-in or hands over the code.
 */
#include "auth/callback_page.h"

#include <sodium.h>

#include <optional>

#include "auth/url_tools.h"
#include "platform/encoding.h"

namespace vindra::auth {
namespace {

// CallbackReply keeps only a view of its status line, so these texts must live as long as the
// program.
constexpr std::string_view kOk = "200 OK";
constexpr std::string_view kBadRequest = "400 Bad Request";
constexpr std::string_view kNotFound = "404 Not Found";
constexpr std::string_view kMethodNotAllowed = "405 Method Not Allowed";

// The success page, around the program's mark (an inline vector image, drawn 48 × 48).
constexpr std::string_view kSuccessBefore =
    "<!doctype html><html lang=\"pt-BR\"><head><meta charset=\"utf-8\"><meta name=\"viewport\" "
    "content=\"width=device-width\"><title>Vindra</title><style>svg{display:block;width:48px;height:48px;"
    "margin:0 auto}</style></head><body style=\"margin:0;min-height:100vh;display:grid;place-items:center;"
    "background:#f6f3ec;color:#20201d;font:16px system-ui,-apple-system,sans-serif\"><div style=\"text-align:"
    "center;padding:32px\">";
constexpr std::string_view kSuccessAfter =
    "<h1 style=\"font-size:20px;margin:20px 0 8px\">Login concluído</h1><p style=\"margin:0;color:#5c5a53\">"
    "Você já pode voltar ao Vindra.</p></div></body></html>";

// Enough for text between tags. Quotes are left as they are, so the result must not be placed
// inside an attribute value.
std::string escape_html(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// Compared by hand because std::isspace depends on the locale and does not accept negative char
// values.
bool is_ascii_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// The words of the request line: the method and the target (empty when missing).
struct RequestLine {
  std::string method;
  std::string target;
};

// Reads the first line only. "GET /callback?code=a HTTP/1.1" gives "GET" and "/callback?code=a";
// the loop stops after two words, so the version is not looked at.
RequestLine request_line(std::string_view request) {
  std::size_t newline = request.find('\n');
  // Without a newline find returns npos, and substr then takes the whole request as the line.
  std::string_view line = request.substr(0, newline);
  if (newline != std::string_view::npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);
  RequestLine words;
  int word = 0;
  std::size_t i = 0;
  while (i < line.size() && word < 2) {
    while (i < line.size() && is_ascii_space(line[i])) ++i;
    std::size_t start = i;
    while (i < line.size() && !is_ascii_space(line[i])) ++i;
    // Only blanks were left, so the words still missing stay empty.
    if (start == i) break;
    (++word == 1 ? words.method : words.target) = std::string(line.substr(start, i - start));
  }
  return words;
}

// The provider's own words are shown, but only so much of them.
std::string shortened(std::string text) {
  // Counted in bytes, not characters, and without the ellipsis added at the end.
  constexpr std::size_t kShownLimit = 200;
  if (text.size() <= kShownLimit) return text;
  // text[cut] is the first byte to be dropped. If a two-byte character sits at 199 and 200,
  // text[200] is a continuation byte, so the cut moves back to 199 and the character goes whole.
  std::size_t cut = kShownLimit;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;  // a whole character
  text.resize(cut);
  return text + "…";
}

// A missing state never matches. The sizes are compared first because sodium_memcmp reads the same
// length from both sides; its time does not depend on where the bytes differ.
bool same_state(const std::optional<std::string>& given, std::string_view expected) {
  return given && given->size() == expected.size() &&
         sodium_memcmp(given->data(), expected.data(), expected.size()) == 0;
}

// The defaults are those of a refusal that leaves the sign-in waiting; a reply that ends it has to
// name its outcome.
CallbackReply reply(std::string_view status, std::string body,
                    CallbackReply::Next next = CallbackReply::Next::KeepWaiting, std::string value = {}) {
  return CallbackReply{status, std::move(body), next, std::move(value)};
}

}  // namespace

std::string error_page(std::string_view message) {
  std::string page =
      "<!doctype html><html lang=\"pt-BR\"><head><meta charset=\"utf-8\"><title>Vindra</title></head>"
      "<body style=\"margin:0;min-height:100vh;display:grid;place-items:center;background:#f6f3ec;"
      "color:#20201d;font:16px system-ui,-apple-system,sans-serif\"><div style=\"text-align:center;"
      "padding:32px\"><h1 style=\"font-size:20px;margin:0 0 8px\">Não foi possível entrar</h1>"
      "<p style=\"margin:0;color:#5c5a53\">";
  // The message can be the provider's own text taken from the query, so it must be escaped before
  // it joins the markup.
  page += escape_html(message);
  page += "</p></div></body></html>";
  return page;
}

std::string_view success_page() {
  // Built on the first call, so it does not depend on kProductMark, defined elsewhere, being
  // initialized before this file's globals. Being static, it also keeps the returned view valid
  // between calls.
  static const std::string page = std::string(kSuccessBefore) + std::string(kProductMark) + std::string(kSuccessAfter);
  return page;
}

CallbackReply answer_callback(std::string_view request_bytes, std::string_view expected_state) {
  std::string request = platform::to_valid_utf8(request_bytes);
  RequestLine line = request_line(request);
  // The target normally holds just a path and query, so an origin is put in front to make a full
  // URL for parsing.
  auto url = parse_url("http://127.0.0.1" + line.target);
  if (!url) return reply(kBadRequest, error_page("Pedido inválido."));
  // A browser may ask for other things on its own, such as an icon; that gets a 404 and does not
  // disturb the sign-in.
  if (url->path != kCallbackPath) return reply(kNotFound, error_page("Caminho inválido."));
  // The provider's redirect is a plain navigation; nothing else is the callback.
  if (line.method != "GET") return reply(kMethodNotAllowed, error_page("Método não permitido."));

  std::optional<std::string> code, state, error, description;
  bool repeated = false;
  auto take = [&repeated](std::optional<std::string>& slot, std::string& value) {
    // Tested before the slot is filled, so an earlier value counts even when it was empty.
    repeated = repeated || slot.has_value();
    slot = std::move(value);
  };
  // Parameters with other names are ignored and may repeat.
  for (auto& [key, value] : form_decode(url->query)) {
    if (key == "code")
      take(code, value);
    else if (key == "state")
      take(state, value);
    else if (key == "error")
      take(error, value);
    else if (key == "error_description")
      take(description, value);
  }
  // Which of two values was meant cannot be told, so neither is taken.
  if (repeated) return reply(kBadRequest, error_page("Pedido inválido."));

  // The first point where the request is tied to this sign-in, so replies with Fail or Succeed
  // must stay below it.
  if (!same_state(state, expected_state)) return reply(kBadRequest, error_page("O estado do login não confere."));
  // An error wins over a code sent along with it. The description is preferred to the bare error,
  // and the same shortened text goes to the page and to the sign-in.
  if (error) {
    std::string shown = shortened(description.value_or(*error));
    return reply(kBadRequest, error_page(shown), CallbackReply::Next::Fail, "O login Kelbor foi recusado: " + shown);
  }
  // The state matched but there is neither error nor code, so the sign-in ends here instead of
  // waiting on.
  if (!code) {
    std::string text = "O login não retornou um código.";
    return reply(kBadRequest, error_page(text), CallbackReply::Next::Fail, text);
  }
  // The browser is answered once the code has been exchanged.
  return reply(kOk, {}, CallbackReply::Next::Succeed, *std::move(code));
}

}  // namespace vindra::auth
