/*
 * Keeps one background colour in step between pages, GTK windows and a small file. The starting
 * colour comes from the file or, failing that, from the desktop theme, and attaching a view
 * injects a script that posts the page's computed background. A new opaque colour then updates the
 * CSS provider shared by the attached windows and is written to the file. The object must outlive
 * the content managers it is attached to, since their signal handlers hold a bare pointer to it.
 */
#include "platform/page_background.h"

#include <cmath>
#include <cstdio>

namespace vindra::platform {

namespace {

// The pages' own light and dark backgrounds, for a first run.
constexpr const char* kLightPage = "#ffffff";
constexpr const char* kDarkPage = "#121018";

// The script below spells this name out in its postMessage path, so the two must change together.
constexpr const char* kHandlerName = "vindraPageBackground";
// A world of its own: the pages' scripts cannot see or call the handler, and
// their security policy does not apply to this script.
constexpr const char* kWorldName = "vindra-page-background";
// Reports once at document end, then again when the root's class or style or the preferred colour
// scheme changes; `last` holds back changes that leave the background as it was.
constexpr const char* kReportScript = R"JS((() => {
  const root = document.documentElement;
  if (!root) return;
  let last = "";
  const report = () => {
    const color = getComputedStyle(root).backgroundColor;
    if (color === last) return;
    last = color;
    window.webkit.messageHandlers.vindraPageBackground.postMessage(color);
  };
  report();
  new MutationObserver(report).observe(root, { attributes: true, attributeFilter: ["class", "style"] });
  matchMedia("(prefers-color-scheme: dark)").addEventListener("change", report);
})();)JS";

// What WebKit's prefers-color-scheme follows on this desktop.
bool desktop_prefers_dark() {
  GtkSettings* settings = gtk_settings_get_default();
  if (!settings) return false;
  gboolean prefer_dark = FALSE;
  char* theme = nullptr;
  g_object_get(settings, "gtk-application-prefer-dark-theme", &prefer_dark, "gtk-theme-name", &theme, nullptr);
  // Lowercased so that the tests below ignore case: "Example-Dark" matches by its suffix and
  // "Example:dark" by the ":dark" search.
  GCharPtr name(theme ? g_ascii_strdown(theme, -1) : nullptr);
  g_free(theme);
  const std::string_view text = name ? name.get() : "";
  return prefer_dark || text.ends_with("-dark") || text.find(":dark") != std::string_view::npos;
}

GdkRGBA initial_color(const std::filesystem::path& memory) {
  char* contents = nullptr;
  if (g_file_get_contents(memory.c_str(), &contents, nullptr, nullptr)) {
    std::string text = take_string(contents);
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    if (auto remembered = parse_page_color(text)) return *remembered;
  }
  // Both constants are in the "#rrggbb" form that parse_page_color accepts, so the optional holds
  // a value; a new constant must keep to an accepted form.
  return *parse_page_color(desktop_prefers_dark() ? kDarkPage : kLightPage);
}

}  // namespace

std::optional<GdkRGBA> parse_page_color(std::string_view text) {
  // The computed style only ever gives these two forms; anything else (a
  // named colour, "transparent") is not taken.
  const bool hex = text.size() == 7 && text[0] == '#';
  const bool functional = text.starts_with("rgb(") || text.starts_with("rgba(");
  if (!hex && !functional) return std::nullopt;
  GdkRGBA color;
  // gdk_rgba_parse needs a terminated string, which a string_view does not promise.
  const std::string owned(text);
  // A page without a background computes to "rgba(0, 0, 0, 0)"; it is dropped here, so the last
  // opaque colour stays in use.
  if (!gdk_rgba_parse(&color, owned.c_str()) || color.alpha < 1.0) return std::nullopt;
  return color;
}

std::string page_color_text(const GdkRGBA& color) {
  // Rounding brings a parsed channel back to its byte: 18 / 255 * 255 gives 18, printed as "12",
  // even if the floating-point product falls just short.
  auto channel = [](double value) { return static_cast<unsigned>(std::lround(value * 255.0)); };
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", channel(color.red), channel(color.green), channel(color.blue));
  return text;
}

// The initialisers run in the order the members are declared, so memory_ must stay ahead of
// color_, which is read from that file.
PageBackground::PageBackground(std::filesystem::path memory)
    : memory_(std::move(memory)),
      color_(initial_color(memory_)),
      window_style_(GRef<GtkCssProvider>::adopt(gtk_css_provider_new())) {
  apply();
}

void PageBackground::attach(GtkWidget* window, WebKitWebView* view, WebKitUserContentManager* manager) {
  gtk_style_context_add_provider(gtk_widget_get_style_context(window), GTK_STYLE_PROVIDER(window_style_.get()),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  webkit_web_view_set_background_color(view, &color_);

  webkit_user_content_manager_register_script_message_handler_with_reply(manager, kHandlerName, kWorldName);
  g_signal_connect(manager, (std::string("script-message-with-reply-received::") + kHandlerName).c_str(),
                   G_CALLBACK(&PageBackground::on_report), this);
  auto* script =
      webkit_user_script_new_for_world(kReportScript, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                       WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_END, kWorldName, nullptr, nullptr);
  webkit_user_content_manager_add_script(manager, script);
  webkit_user_script_unref(script);
}

gboolean PageBackground::on_report(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                                   gpointer self) {
  if (jsc_value_is_string(value)) static_cast<PageBackground*>(self)->reported(take_string(jsc_value_to_string(value)));
  // The script's postMessage expects a reply, so null is returned even when the message was not a
  // string and was ignored.
  auto answer = GRef<JSCValue>::adopt(jsc_value_new_null(jsc_value_get_context(value)));
  webkit_script_message_reply_return_value(reply, answer.get());
  return TRUE;
}

void PageBackground::reported(const std::string& css_color) {
  std::optional<GdkRGBA> color = parse_page_color(css_color);
  // An unchanged colour stops here, which spares a style reload and a file write when several
  // pages report the same background.
  if (!color || gdk_rgba_equal(&*color, &color_)) return;
  color_ = *color;
  apply();
  // Remembered for the windows of the next run; losing it costs one flash.
  const std::string text = page_color_text(color_) + "\n";
  g_mkdir_with_parents(memory_.parent_path().c_str(), 0700);
  g_file_set_contents(memory_.c_str(), text.c_str(), static_cast<gssize>(text.size()), nullptr);
}

void PageBackground::apply() {
  const std::string css = "window { background-color: " + page_color_text(color_) + "; }";
  // Reloading the shared provider restyles the windows it was added to, so no list of windows is
  // kept.
  gtk_css_provider_load_from_data(window_style_.get(), css.c_str(), -1, nullptr);
}

}  // namespace vindra::platform
