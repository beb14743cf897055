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
    // In the DOM is not yet on the screen: the answer waits for the frame that paints it (the second
    // animation frame runs once the first one's rendering is done and sent).
    "const painted = (name) => new Promise((done) =>"
    "  requestAnimationFrame(() => requestAnimationFrame(() => done(name))));"
    "return new Promise((resolve) => {"
    "  const shown = screen();"
    "  if (shown) return resolve(painted(shown));"
    "  const watch = new MutationObserver(() => {"
    "    const now = screen();"
    "    if (!now) return;"
    "    watch.disconnect();"
    "    resolve(painted(now));"
    "  });"
    "  watch.observe(document, { subtree: true, childList: true, attributes: true });"
    "});";
// A question the page failed to answer is asked again after this long.
constexpr guint kRetryMs = 5;

// A page replaced while it is asked never answers, so every load of the main page asks anew until a screen
// is reported; answers after that are left unreported.
bool screen_reported = false;

void ask(GRef<WebKitWebView> view);

// The page's frame reaches the program before the page's answer does (one channel, in order), but the window
// shows it only at its next paint: the mark is printed once that paint is done. The view is drawn again so
// that a paint comes even when the frame's own was already done.
void report_after_window_paint(WebKitWebView* view, const char* mark) {
  GdkFrameClock* clock = gtk_widget_get_frame_clock(GTK_WIDGET(view));
  if (!clock) {
    std::fprintf(stderr, "%s\n", mark);
    return;
  }
  struct Pending {
    const char* mark;
    gulong handler;
  };
  auto* pending = new Pending{mark, 0};
  pending->handler = g_signal_connect_data(
      clock, "after-paint",
      G_CALLBACK(+[](GdkFrameClock* painted, gpointer data) {
        auto* self = static_cast<Pending*>(data);
        std::fprintf(stderr, "%s\n", self->mark);
        g_signal_handler_disconnect(painted, self->handler);
      }),
      pending, [](gpointer data, GClosure*) { delete static_cast<Pending*>(data); }, G_CONNECT_DEFAULT);
  gtk_widget_queue_draw(GTK_WIDGET(view));
}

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
      report_after_window_paint(view.get(), name == "sign-in" ? "sign-in-interactive" : "workspace-list-drawn");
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
