/*
 * Takes the sign-in settings from the manifest and lets the environment override the issuer and
 * the resource. Manifest values and variables both go through read_override, so they are cleaned
 * by the same rule.
 */
#include "auth/auth_settings.h"

#include <glib.h>

#include <cstdlib>

namespace vindra::auth {
namespace {

// Unicode White_Space, so a value pasted with a no-break space still works.
bool is_white_space(gunichar c) {
  switch (c) {
    case 0x09:
    case 0x0A:
    case 0x0B:
    case 0x0C:
    case 0x0D:
    case 0x20:
    case 0x85:
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
      return true;
    default:
      // U+200B, the zero width space, lies just past this range and is not removed.
      return c >= 0x2000 && c <= 0x200A;
  }
}

// Needs valid UTF-8, because the GLib calls here do not check it; read_override validates first.
std::string_view trim(std::string_view text) {
  while (!text.empty()) {
    const char* first = text.data();
    gunichar c = g_utf8_get_char(first);
    if (!is_white_space(c)) break;
    text.remove_prefix(g_utf8_next_char(first) - first);
  }
  while (!text.empty()) {
    // Steps back to the start of the last character, so a blank of several bytes goes as a whole.
    const char* last = g_utf8_find_prev_char(text.data(), text.data() + text.size());
    if (!last || !is_white_space(g_utf8_get_char(last))) break;
    text.remove_suffix(text.data() + text.size() - last);
  }
  return text;
}

}  // namespace

AuthSettings settings_from_manifest(const platform::ApplicationManifest& manifest) {
  return AuthSettings{
      .app_identifier = manifest.identifier,
      .default_issuer = read_override(manifest.auth_issuer.c_str(), ""),
      .default_resource = read_override(manifest.service_origin.c_str(), ""),
  };
}

std::string read_override(const char* value, std::string_view fallback) {
  if (!value) return std::string(fallback);
  std::string_view text(value);
  if (!g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) return std::string(fallback);
  // Blanks go first, then slashes: " abc// " becomes "abc//" and then "abc".
  text = trim(text);
  while (!text.empty() && text.back() == '/') text.remove_suffix(1);
  // A value of nothing but blanks or slashes counts as unset.
  if (text.empty()) return std::string(fallback);
  return std::string(text);
}

std::string auth_issuer(const AuthSettings& settings) {
  return read_override(std::getenv(kIssuerVariable), settings.default_issuer);
}

std::string auth_resource(const AuthSettings& settings) {
  return read_override(std::getenv(kResourceVariable), settings.default_resource);
}

}  // namespace vindra::auth
