#pragma once
// The colour a window and its web view show until their page has painted, so
// that no window flashes white before a dark page: the background the pages
// painted last (remembered across runs), else the desktop's light or dark
// preference.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/gobject.h"

namespace vindra::platform {

class PageBackground {
 public:
  // `memory`: the file that keeps the last colour between runs.
  explicit PageBackground(std::filesystem::path memory);
  PageBackground(const PageBackground&) = delete;
  PageBackground& operator=(const PageBackground&) = delete;

  // Paints `window` and `view` with the colour, and has every page loaded in
  // `view` (through `manager`) report its own background as it changes.
  void attach(GtkWidget* window, WebKitWebView* view, WebKitUserContentManager* manager);

 private:
  static gboolean on_report(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply, gpointer self);
  void reported(const std::string& css_color);
  void apply();

  std::filesystem::path memory_;
  GdkRGBA color_;
  GRef<GtkCssProvider> window_style_;
};

// An opaque colour as a page's computed style gives it ("rgb(18, 16, 24)",
// "rgba(…, 1)") or as it is remembered ("#121018"); none for anything else,
// a see-through colour included.
std::optional<GdkRGBA> parse_page_color(std::string_view text);
std::string page_color_text(const GdkRGBA& color);

}  // namespace vindra::platform
