/*
 * Turns an accelerator text into modifier bits and one X keysym. parse_accelerator cuts the text
 * at each plus sign, lower-cases every part and looks it up first as a modifier, then as a key.
 * The lookups compare exact lower-case names, so they must be given the output of lower. The first
 * part that breaks a rule ends the parse with an error.
 */
#include "platform/accelerator.h"

#include <X11/keysym.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <utility>
#include <vector>

namespace vindra::platform {

namespace {

std::string lower(std::string_view text) {
  std::string out(text);
  // The unsigned char parameter keeps bytes above 127 from reaching tolower as negative values,
  // which is undefined.
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

std::optional<unsigned> modifier_named(const std::string& name) {
  // The array size must match the rows: a larger one would leave null names at the end, which the
  // loop below cannot compare. Note that "commandorcontrol" means Control, while "command" alone
  // means Super.
  static const std::array<std::pair<const char*, unsigned>, 11> kModifiers{{
      {"commandorcontrol", kModControl},
      {"cmdorctrl", kModControl},
      {"control", kModControl},
      {"ctrl", kModControl},
      {"shift", kModShift},
      {"alt", kModAlt},
      {"option", kModAlt},
      {"super", kModSuper},
      {"meta", kModSuper},
      {"command", kModSuper},
      {"cmd", kModSuper},
  }};
  for (const auto& [candidate, bit] : kModifiers) {
    if (name == candidate) return bit;
  }
  return std::nullopt;
}

std::optional<unsigned long> key_named(const std::string& name) {
  if (name.size() == 1) {
    const char c = name[0];
    // The keysyms of a to z are consecutive, as are those of the digits: "c" gives XK_a + 2.
    // Letters keep the lower-case keysym even when Shift is among the modifiers.
    if (c >= 'a' && c <= 'z') return XK_a + (c - 'a');
    if (c >= '0' && c <= '9') return XK_0 + (c - '0');
  }
  // For "f12" the number grows from 1 to 1 * 10 + 2 = 12, giving XK_F1 + 11. "f0", "f05" and "f25"
  // are refused.
  if (name.size() >= 2 && name.size() <= 3 && name[0] == 'f') {
    int number = 0;
    for (size_t i = 1; i < name.size(); ++i) {
      if (!std::isdigit(static_cast<unsigned char>(name[i]))) return std::nullopt;
      number = number * 10 + (name[i] - '0');
    }
    if (number >= 1 && number <= 24 && name[1] != '0') return XK_F1 + (number - 1);
    return std::nullopt;
  }
  // The plus key needs its word, since the sign itself separates parts. As above, the size must
  // equal the number of rows.
  static const std::array<std::pair<const char*, unsigned long>, 46> kKeys{{
      {"space", XK_space},
      {"enter", XK_Return},
      {"return", XK_Return},
      {"tab", XK_Tab},
      {"escape", XK_Escape},
      {"esc", XK_Escape},
      {"backspace", XK_BackSpace},
      {"delete", XK_Delete},
      {"insert", XK_Insert},
      {"home", XK_Home},
      {"end", XK_End},
      {"pageup", XK_Page_Up},
      {"pagedown", XK_Page_Down},
      {"up", XK_Up},
      {"down", XK_Down},
      {"left", XK_Left},
      {"right", XK_Right},
      {"arrowup", XK_Up},
      {"arrowdown", XK_Down},
      {"arrowleft", XK_Left},
      {"arrowright", XK_Right},
      {"printscreen", XK_Print},
      {"plus", XK_plus},
      {"minus", XK_minus},
      {"equal", XK_equal},
      {"comma", XK_comma},
      {"period", XK_period},
      {"slash", XK_slash},
      {"backslash", XK_backslash},
      {"semicolon", XK_semicolon},
      {"quote", XK_apostrophe},
      {"backquote", XK_grave},
      {"bracketleft", XK_bracketleft},
      {"bracketright", XK_bracketright},
      {"-", XK_minus},
      {"=", XK_equal},
      {",", XK_comma},
      {".", XK_period},
      {"/", XK_slash},
      {"\\", XK_backslash},
      {";", XK_semicolon},
      {"'", XK_apostrophe},
      {"`", XK_grave},
      {"[", XK_bracketleft},
      {"]", XK_bracketright},
      {"pause", XK_Pause},
  }};
  for (const auto& [candidate, keysym] : kKeys) {
    if (name == candidate) return keysym;
  }
  return std::nullopt;
}

std::string quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

}  // namespace

Result<Accelerator> parse_accelerator(std::string_view text) {
  if (text.empty()) return make_error("the accelerator is empty");
  std::vector<std::string_view> parts;
  // The rest after the last plus sign is kept even when empty, so "Ctrl+" yields "Ctrl" and "",
  // and the empty part is rejected below.
  for (size_t start = 0;;) {
    const size_t plus = text.find('+', start);
    parts.push_back(text.substr(start, plus == std::string_view::npos ? std::string_view::npos : plus - start));
    if (plus == std::string_view::npos) break;
    start = plus + 1;
  }

  Accelerator accelerator;
  bool has_key = false;
  for (std::string_view part : parts) {
    if (part.empty()) return make_error("the accelerator " + quoted(text) + " has an empty part");
    const std::string name = lower(part);
    if (std::optional<unsigned> modifier = modifier_named(name)) {
      // Repeated modifiers merge, and order is free: "K+Ctrl+Control" equals "Ctrl+K".
      accelerator.modifiers |= *modifier;
      continue;
    }
    std::optional<unsigned long> key = key_named(name);
    if (!key) return make_error("unknown key " + quoted(part) + " in the accelerator " + quoted(text));
    if (has_key) return make_error("the accelerator " + quoted(text) + " names more than one key");
    accelerator.keysym = *key;
    has_key = true;
  }
  if (!has_key) return make_error("the accelerator " + quoted(text) + " names no key");
  return accelerator;
}

}  // namespace vindra::platform
