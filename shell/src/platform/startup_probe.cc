#include "platform/startup_probe.h"

#include <glib.h>

#include <cstdio>

#include "platform/gobject.h"

// Only test builds report; release builds have no probe.
#ifdef VINDRA_AUTOMATION
namespace vindra::platform {

namespace {

// True once the sign-in screen shows a button that takes the focus.
constexpr const char* kSignInInteractive =
    "(() => {"
    "  if (location.pathname !== '/login') return false;"
    "  const button = [...document.querySelectorAll('button')].find((b) => !b.disabled);"
    "  if (!button) return false;"
    "  button.focus();"
    "  return document.activeElement === button;"
    "})()";
constexpr guint kPollMs = 5;

void ask(GRef<WebKitWebView> view);

void answered(GObject* source, GAsyncResult* result, gpointer) {
  auto view = GRef<WebKitWebView>::adopt(WEBKIT_WEB_VIEW(source));  // the reference ask() passed along
  auto value = GRef<JSCValue>::adopt(webkit_web_view_evaluate_javascript_finish(view.get(), result, nullptr));
  if (value && jsc_value_to_boolean(value.get())) {
    std::fprintf(stderr, "sign-in-interactive\n");
    return;
  }
  g_timeout_add(
      kPollMs,
      [](gpointer data) -> gboolean {
        ask(GRef<WebKitWebView>::adopt(static_cast<WebKitWebView*>(data)));
        return G_SOURCE_REMOVE;
      },
      view.release());
}

void ask(GRef<WebKitWebView> view) {
  WebKitWebView* raw = view.get();
  webkit_web_view_evaluate_javascript(raw, kSignInInteractive, -1, nullptr, nullptr, nullptr, &answered,
                                      view.release());
}

}  // namespace

void probe_main_page_loaded(WebKitWebView* main_view) {
  static bool reported = false;
  if (reported || !g_getenv("VINDRA_STARTUP_PROBE")) return;
  reported = true;
  std::fprintf(stderr, "page-load-finished\n");
  ask(GRef<WebKitWebView>::retain(main_view));
}

}  // namespace vindra::platform
#endif
