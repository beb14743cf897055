#pragma once
// Opens addresses in the desktop's default application (through GIO, never a
// shell) and takes over links that would open a new window.

#include <webkit2/webkit2.h>

#include <string>
#include <string_view>

#include "platform/facility.h"
#include "platform/result.h"

namespace vindra::platform {

// True for the schemes pages may hand to the desktop: http, https, mailto, tel.
bool is_external_scheme(std::string_view url);

// True for the addresses a web view may navigate to: pages of the
// application's own origin, the empty pages frames start with, and object
// URLs of that origin (a download begins as a navigation to one).
bool stays_in_app(std::string_view uri);

class UrlOpener : public Facility {
 public:
  std::string_view name() const override { return "url-opener"; }
  Status initialize(Application& app) override;
  void window_created(WebWindow& window) override;

  // Opens `url` with the default handler of its scheme. Any thread.
  Status open(const std::string& url);
  // Like open(), but only for http, https, mailto and tel addresses.
  Status open_external(const std::string& url);

 private:
  // Opens `url` when its scheme is external; reports a failure on standard error.
  void hand_over(const std::string& url);
  static gboolean on_decide_policy(WebKitWebView* view, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                   gpointer self);
  static GtkWidget* on_create(WebKitWebView* view, WebKitNavigationAction* action, gpointer self);
};

}  // namespace vindra::platform
