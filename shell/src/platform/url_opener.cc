/*
 * Decides which addresses a web view may load itself and which go to the desktop. Each new
 * window's view is connected to two handlers: navigation inside the application is left to WebKit,
 * while other navigation and requests for new windows are refused and passed to hand_over(). That
 * step drops schemes outside a short list and opens the rest through GIO.
 */
#include "platform/url_opener.h"

#include <gio/gio.h>

#include <array>
#include <cctype>
#include <cstdio>

#include "platform/app_origin.h"
#include "platform/gobject.h"
#include "platform/web_window.h"

namespace vindra::platform {

namespace {

bool is_ascii_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The scheme of an absolute URL in lower case, or nothing when `url` does not
// begin with one (a relative reference, or leading junk before the scheme).
std::optional<std::string> scheme_of(std::string_view url) {
  if (url.empty() || !is_ascii_alpha(url.front())) return std::nullopt;
  std::string scheme;
  // "MAILTO:x" gives "mailto". "page/a:b" stops at the '/' and gives nothing, so a colon later in
  // a relative path is not taken for the end of a scheme; "https" without a colon gives nothing
  // either.
  for (char c : url) {
    if (c == ':') return scheme;
    if (!is_ascii_alpha(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.') return std::nullopt;
    scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return std::nullopt;
}

// A missing request or address becomes empty text, which is_external_scheme() refuses, so
// hand_over() then opens nothing.
std::string request_uri(WebKitNavigationAction* action) {
  WebKitURIRequest* request = webkit_navigation_action_get_request(action);
  const char* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
  return uri ? uri : "";
}

}  // namespace

bool is_external_scheme(std::string_view url) {
  auto scheme = scheme_of(url);
  if (!scheme) return false;
  static constexpr std::array<std::string_view, 4> kExternal = {"http", "https", "mailto", "tel"};
  for (auto external : kExternal) {
    if (*scheme == external) return true;
  }
  return false;
}

bool stays_in_app(std::string_view uri) {
  // The slash closes the host part. Without it, an address that merely continues the origin's
  // text, such as the origin followed by ".example", would count as the application's own.
  const std::string origin = std::string(kAppOrigin) + "/";
  return uri == kAppOrigin || uri.starts_with(origin) || uri.starts_with("blob:" + origin) || uri == "about:blank" ||
         uri == "about:srcdoc";
}

Status UrlOpener::initialize(Application& /*app*/) { return {}; }

Status UrlOpener::open(const std::string& url) {
  GErrorHolder error;
  if (!g_app_info_launch_default_for_uri(url.c_str(), nullptr, error.out())) return make_error(error.message());
  return {};
}

Status UrlOpener::open_external(const std::string& url) {
  if (!is_external_scheme(url)) return make_error("Endereço não permitido: " + url);
  return open(url);
}

// Both handlers receive this object as a bare pointer and are not disconnected here, so it must
// live as long as the view can emit these signals.
void UrlOpener::window_created(WebWindow& window) {
  g_signal_connect(window.web_view(), "decide-policy", G_CALLBACK(&UrlOpener::on_decide_policy), this);
  g_signal_connect(window.web_view(), "create", G_CALLBACK(&UrlOpener::on_create), this);
}

void UrlOpener::hand_over(const std::string& url) {
  // Other schemes are dropped without a message, unlike in open_external(), which returns an error
  // to its caller.
  if (!is_external_scheme(url)) return;
  if (auto opened = open(url); !opened) {
    std::fprintf(stderr, "Could not open a link in the default application: %s\n", opened.error().c_str());
  }
}

gboolean UrlOpener::on_decide_policy(WebKitWebView* /*view*/, WebKitPolicyDecision* decision,
                                     WebKitPolicyDecisionType type, gpointer self) {
  auto* opener = static_cast<UrlOpener*>(self);
  // Must come before the cast below: a response decision is not a navigation decision and carries
  // no action. FALSE leaves it to WebKit's default handling.
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
  auto* action = webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  std::string uri = request_uri(action);
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    // Pages never get a second web view; the desktop opens what it can.
    webkit_policy_decision_ignore(decision);
    opener->hand_over(uri);
    return TRUE;
  }
  if (stays_in_app(uri)) return FALSE;
  // Leaving the application's origin would hand its bridge to a foreign page.
  webkit_policy_decision_ignore(decision);
  opener->hand_over(uri);
  return TRUE;
}

// Covers requests that reach WebKit's view creation. Returning null tells WebKit that no view was
// made, so the address can only open on the desktop.
GtkWidget* UrlOpener::on_create(WebKitWebView* /*view*/, WebKitNavigationAction* action, gpointer self) {
  static_cast<UrlOpener*>(self)->hand_over(request_uri(action));
  return nullptr;
}

}  // namespace vindra::platform
