/*
 * Converts between bytes and their text forms. Both base64 decoders end in decode_sextets, which
 * does the strict checking; the standard one first strips white space and verifies the padding,
 * while the URL-safe one passes its text straight on. Encoding goes through GLib, and the URL-safe
 * form is the standard one with its padding cut and two characters exchanged.
 */
#include "platform/encoding.h"

#include <glib.h>

#include <cstdint>

#include "platform/gobject.h"

namespace vindra::platform {

namespace {

// The 6-bit value, 0 to 63, or -1 for a character outside the chosen alphabet, "=" included.
int sextet(char c, bool url_safe) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == (url_safe ? '-' : '+')) return 62;
  if (c == (url_safe ? '_' : '/')) return 63;
  return -1;
}

// Base64 characters without padding; the unused low bits must be zero.
std::optional<std::string> decode_sextets(std::string_view text, bool url_safe) {
  // A single character left over holds 6 bits, too few for a byte.
  if (text.size() % 4 == 1) return std::nullopt;
  std::string out;
  out.reserve(text.size() * 3 / 4);
  std::uint32_t buffer = 0;
  int bits = 0;
  for (char c : text) {
    int value = sextet(c, url_safe);
    if (value < 0) return std::nullopt;
    // Older bits fall off the top of the unsigned buffer harmlessly, since fewer than 8 are still
    // waiting before each step.
    buffer = (buffer << 6) | static_cast<std::uint32_t>(value);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((buffer >> bits) & 0xFF);
    }
  }
  // "QQ" gives 1040: the byte 65 ("A") and four zero bits. "QR" gives 1041, whose last bit is set,
  // so it is refused rather than read as a second spelling of "A".
  if (bits > 0 && (buffer & ((1u << bits) - 1)) != 0) return std::nullopt;
  return out;
}

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string base64_encode(std::string_view bytes) {
  return take_string(g_base64_encode(reinterpret_cast<const guchar*>(bytes.data()), bytes.size()));
}

std::optional<std::string> base64_decode(std::string_view text) {
  std::string clean;
  clean.reserve(text.size());
  for (char c : text)
    if (!is_space(c)) clean += c;
  if (clean.size() % 4 != 0) return std::nullopt;
  std::size_t padding = 0;
  while (padding < 2 && padding < clean.size() && clean[clean.size() - 1 - padding] == '=') ++padding;
  // A third "=" stays among the characters and is refused by decode_sextets.
  std::string_view characters = std::string_view(clean).substr(0, clean.size() - padding);
  // Padding stands only where characters are missing from the last group.
  if (padding > 0 && characters.size() % 4 != 4 - padding) return std::nullopt;
  return decode_sextets(characters, false);
}

std::string base64url_encode(std::string_view bytes) {
  std::string text = base64_encode(bytes);
  while (!text.empty() && text.back() == '=') text.pop_back();
  for (char& c : text) c = c == '+' ? '-' : c == '/' ? '_' : c;
  return text;
}

std::optional<std::string> base64url_decode(std::string_view text) { return decode_sextets(text, true); }

std::string percent_encode(std::string_view text) {
  // GLib needs a terminated string, which a string_view does not promise.
  const std::string value(text);
  return take_string(g_uri_escape_string(value.c_str(), nullptr, FALSE));
}

std::string percent_decode(std::string_view text, bool plus_is_space) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '+' && plus_is_space) {
      out += ' ';
    } else if (c == '%' && i + 2 < text.size() && hex_value(text[i + 1]) >= 0 && hex_value(text[i + 2]) >= 0) {
      // Both digits are skipped and the result is not decoded again: "%2541" becomes "%41", not
      // "A".
      out += static_cast<char>(hex_value(text[i + 1]) * 16 + hex_value(text[i + 2]));
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

std::string to_valid_utf8(std::string_view bytes) {
  return take_string(g_utf8_make_valid(bytes.data(), static_cast<gssize>(bytes.size())));
}

}  // namespace vindra::platform
