// The yardstick for start-up time and memory: a bare WebKitGTK window that
// loads one page from a custom scheme, reading the files from a directory,
// says so on standard error when the page has finished loading, and stays
// open until it is ended.
//
// Pages named after the directory open each in a small window of their own
// whose view is related to the first, so that they share its web content
// process, as the program's extra windows do: what each costs there is the
// engine's share of an extra page.
//
// It draws as the program does: on a machine without a GPU render node, on
// the CPU without compositing layers (the program's own rule, set before GTK
// starts), so that a ratio to it compares like with like.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "platform/rasterization.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::string g_root;
int g_extra_pending = 0;

void serve(WebKitURISchemeRequest* request, gpointer) {
  std::string path = webkit_uri_scheme_request_get_path(request);
  if (path.empty() || path == "/") path = "/index.html";
  gchar* contents = nullptr;
  gsize length = 0;
  std::string file = g_root + path;
  if (!g_file_get_contents(file.c_str(), &contents, &length, nullptr)) {
    g_file_get_contents((g_root + "/index.html").c_str(), &contents, &length, nullptr);
  }
  GInputStream* stream = g_memory_input_stream_new_from_data(contents, static_cast<gssize>(length), g_free);
  const char* type = g_str_has_suffix(path.c_str(), ".js")    ? "text/javascript"
                     : g_str_has_suffix(path.c_str(), ".css") ? "text/css"
                     : g_str_has_suffix(path.c_str(), ".svg") ? "image/svg+xml"
                                                              : "text/html";
  webkit_uri_scheme_request_finish(request, stream, static_cast<gint64>(length), type);
  g_object_unref(stream);
}

void loaded(WebKitWebView*, WebKitLoadEvent event, gpointer) {
  if (event != WEBKIT_LOAD_FINISHED) return;
  std::fprintf(stderr, "page-load-finished\n");
}

void extra_loaded(WebKitWebView* view, WebKitLoadEvent event, gpointer) {
  if (event != WEBKIT_LOAD_FINISHED) return;
  g_signal_handlers_disconnect_by_func(view, reinterpret_cast<gpointer>(&extra_loaded), nullptr);
  if (--g_extra_pending == 0) std::fprintf(stderr, "extra-pages-loaded\n");
}

GtkWidget* open_window(GtkWidget* view, int width, int height) {
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), width, height);
  gtk_container_add(GTK_CONTAINER(window), view);
  gtk_widget_show_all(window);
  return window;
}

}  // namespace

int main(int argc, char** argv) {
  vindra::platform::choose_rasterization();
  gtk_init(&argc, &argv);
  std::vector<std::string> extra_pages;
  for (int i = 1; i < argc; ++i) {
    if (g_root.empty()) {
      g_root = argv[i];
    } else {
      extra_pages.emplace_back(argv[i]);
    }
  }
  if (g_root.empty()) {
    std::fprintf(stderr, "usage: bare_webview <web dist directory> [extra page]...\n");
    return 2;
  }
  WebKitWebContext* context = webkit_web_context_get_default();
  webkit_web_context_register_uri_scheme(context, "bare", serve, nullptr, nullptr);
  webkit_security_manager_register_uri_scheme_as_secure(webkit_web_context_get_security_manager(context), "bare");
  GtkWidget* view = webkit_web_view_new_with_context(context);
  GtkWidget* window = open_window(view, 1200, 800);
  g_signal_connect(view, "load-changed", G_CALLBACK(loaded), nullptr);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), "bare://localhost/index.html");

  g_extra_pending = static_cast<int>(extra_pages.size());
  for (const std::string& page : extra_pages) {
    GtkWidget* extra = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", view, nullptr));
    g_signal_connect(extra, "load-changed", G_CALLBACK(extra_loaded), nullptr);
    open_window(extra, 360, 420);
    // A page given with its scheme ("about:blank") is loaded as it stands.
    const std::string uri = page.find(':') == std::string::npos ? "bare://localhost/" + page : page;
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(extra), uri.c_str());
  }
  gtk_main();
  return 0;
}
