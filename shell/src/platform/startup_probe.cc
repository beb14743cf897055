#include "platform/startup_probe.h"

#include <glib.h>

#include <cstdio>
#include <string_view>

#include "platform/gobject.h"

// Only test builds report; release builds have no probe.
#ifdef VINDRA_AUTOMATION
namespace vindra::platform {

namespace {

// What the main page shows first that a person can use: "sign-in" once the
// sign-in screen shows a button that takes the focus, "workspaces" once the
// signed-in workspace list is drawn. The page is asked once and answers when
// its document changes into one of them, so the probe adds no work of its own
// to the start it measures (a poll would run script on the page throughout).
constexpr const char* kFirstUsableScreen =
    "const screen = () => {"
    "  if (document.querySelector('[data-workspace-list] [data-new-workspace-card]')) return 'workspaces';"
    "  if (location.pathname !== '/login') return '';"
    "  const button = [...document.querySelectorAll('button')].find((b) => !b.disabled);"
    "  if (!button) return '';"
    "  button.focus();"
    "  return document.activeElement === button ? 'sign-in' : '';"
    "};"
    "return new Promise((resolve) => {"
    "  const shown = screen();"
    "  if (shown) return resolve(shown);"
    "  const watch = new MutationObserver(() => {"
    "    const now = screen();"
    "    if (!now) return;"
    "    watch.disconnect();"
    "    resolve(now);"
    "  });"
    "  watch.observe(document, { subtree: true, childList: true, attributes: true });"
    "});";
// A question the page failed to answer is asked again after this long.
constexpr guint kRetryMs = 5;

// A page replaced while it is asked never answers, so every load of the main page asks anew until a screen
// is reported; answers after that are left unreported.
bool screen_reported = false;

void ask(GRef<WebKitWebView> view);

void answered(GObject* source, GAsyncResult* result, gpointer) {
  auto view = GRef<WebKitWebView>::adopt(WEBKIT_WEB_VIEW(source));  // the reference ask() passed along
  auto value =
      GRef<JSCValue>::adopt(webkit_web_view_call_async_javascript_function_finish(view.get(), result, nullptr));
  if (screen_reported) return;
  if (value && jsc_value_is_string(value.get())) {
    GCharPtr screen(jsc_value_to_string(value.get()));
    const std::string_view name = screen.get() ? screen.get() : "";
    if (name == "sign-in" || name == "workspaces") {
      screen_reported = true;
      std::fprintf(stderr, name == "sign-in" ? "sign-in-interactive\n" : "workspace-list-drawn\n");
      return;
    }
  }
  g_timeout_add(
      kRetryMs,
      [](gpointer data) -> gboolean {
        ask(GRef<WebKitWebView>::adopt(static_cast<WebKitWebView*>(data)));
        return G_SOURCE_REMOVE;
      },
      view.release());
}

void ask(GRef<WebKitWebView> view) {
  WebKitWebView* raw = view.get();
  webkit_web_view_call_async_javascript_function(raw, kFirstUsableScreen, -1, nullptr, nullptr, nullptr, nullptr,
                                                 &answered, view.release());
}

}  // namespace

void probe_main_page_loaded(WebKitWebView* main_view) {
  static bool load_reported = false;
  if (!g_getenv("VINDRA_STARTUP_PROBE")) return;
  if (!load_reported) {
    load_reported = true;
    std::fprintf(stderr, "page-load-finished\n");
  }
  if (!screen_reported) ask(GRef<WebKitWebView>::retain(main_view));
}

}  // namespace vindra::platform
#endif
