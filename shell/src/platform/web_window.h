#pragma once
// A labelled top-level window holding one web view. Main thread only; other
// threads go through WindowHandle.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdint>
#include <string>

#include <memory>

#include "platform/bridge.h"
#include "platform/gobject.h"
#include "platform/json.h"
#include "platform/manifest.h"
#include "platform/reload_budget.h"
#include "platform/result.h"

namespace vindra::platform {

class WebContext;
class WindowHost;

class WebWindow {
 public:
  // Builds the window and its web view; load_page() starts loading `config.page`.
  // A view made `related` to another runs in that view's web content process
  // and shares its website data and caches.
  WebWindow(WindowHost& host, WebContext& context, const WindowConfig& config, WebKitWebView* related = nullptr);
  ~WebWindow();
  WebWindow(const WebWindow&) = delete;
  WebWindow& operator=(const WebWindow&) = delete;

  const std::string& label() const { return label_; }
  GtkWindow* gtk_window() const { return GTK_WINDOW(window_); }
  WebKitWebView* web_view() const { return web_view_; }

  void load_page();
  void show();
  void hide();
  void unminimize();
  void focus();
  void set_title(const std::string& title);
  bool is_visible() const;
  bool is_focused() const;
  // The key releases handed to the web view since its page started loading.
  // The view passes key events on to the page one at a time, so a request
  // sent to the page now may reach it before the last keys: a page told this
  // count can wait for those releases, each after what its key typed, before
  // it acts.
  std::uint64_t key_releases_delivered() const { return key_releases_delivered_; }
  // Delivers an event to the page; the payload is passed as an argument,
  // never spliced into script text.
  Status emit(std::string_view event, const Json& payload);
  // Starts an interactive move with the last pointer press (undecorated windows).
  Status start_dragging();
  // Marks the window destroyed and destroys it; safe to call twice.
  void destroy();

 private:
  static gboolean on_delete_event(GtkWidget*, GdkEvent*, gpointer self);
  static void on_destroy(GtkWidget*, gpointer self);
  static void on_load_changed(WebKitWebView*, WebKitLoadEvent, gpointer self);
  static void on_web_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer self);
  static void on_title_notify(GObject*, GParamSpec*, gpointer self);
  static gboolean on_focus_in(GtkWidget*, GdkEvent*, gpointer self);
  static gboolean on_focus_out(GtkWidget*, GdkEvent*, gpointer self);
  static gboolean on_button_press(GtkWidget*, GdkEventButton*, gpointer self);
  static gboolean on_key_release(GtkWidget*, GdkEventKey*, gpointer self);
  static gboolean on_run_file_chooser(WebKitWebView*, WebKitFileChooserRequest* request, gpointer self);
  std::string page_uri() const;

  WindowHost& host_;
  std::string label_;
  GtkWidget* window_ = nullptr;        // owned by GTK's toplevel list until destroyed
  WebKitWebView* web_view_ = nullptr;  // child of window_
  std::unique_ptr<Bridge> bridge_;
  struct PointerPress {
    int button = 0;
    int x_root = 0;
    int y_root = 0;
    guint32 time = 0;
  } last_press_;
  std::string page_;
  bool page_loading_started_ = false;
  std::uint64_t key_releases_delivered_ = 0;
  ReloadBudget reload_budget_;
  bool destroyed_ = false;
};

}  // namespace vindra::platform
