#include "platform/web_window.h"

#include <gdk/gdkx.h>
// Xlib's macro would hide the program's own Status type.
#undef Status

#include <cstdio>

#include "platform/app_origin.h"
#include "platform/file_chooser.h"
#include "platform/web_context.h"
#include "platform/window_host.h"

namespace vindra::platform {

namespace {

const char* termination_reason(WebKitWebProcessTerminationReason reason) {
  switch (reason) {
    case WEBKIT_WEB_PROCESS_CRASHED:
      return "it crashed";
    case WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT:
      return "it ran out of memory";
    case WEBKIT_WEB_PROCESS_TERMINATED_BY_API:
      return "it was ended on request";
  }
  return "for an unknown reason";
}

}  // namespace

WebWindow::WebWindow(WindowHost& host, WebContext& context, const WindowConfig& config, WebKitWebView* related)
    : host_(host), label_(config.label) {
  auto manager = GRef<WebKitUserContentManager>::adopt(webkit_user_content_manager_new());
  bridge_ = std::make_unique<Bridge>(host, label_, manager.get());

  // A related view takes its web context and automation mode from the view it joins.
  if (related) {
    web_view_ = WEBKIT_WEB_VIEW(
        g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", related, "user-content-manager", manager.get(), nullptr));
  } else {
    web_view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context.get(), "user-content-manager",
                                             manager.get(), "is-controlled-by-automation",
                                             context.automation() ? TRUE : FALSE, nullptr));
  }
  bridge_->attach(web_view_);

  WebKitSettings* settings = webkit_web_view_get_settings(web_view_);
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  webkit_settings_set_allow_file_access_from_file_urls(settings, FALSE);
  webkit_settings_set_allow_universal_access_from_file_urls(settings, FALSE);
  webkit_settings_set_enable_developer_extras(settings, context.automation() ? TRUE : FALSE);
  webkit_settings_set_enable_back_forward_navigation_gestures(settings, FALSE);

  window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWindow* window = GTK_WINDOW(window_);
  gtk_window_set_title(window, config.title.c_str());
  gtk_window_set_default_size(window, config.width, config.height);
  if (config.min_width > 0 || config.min_height > 0) {
    GdkGeometry hints{};
    hints.min_width = config.min_width;
    hints.min_height = config.min_height;
    gtk_window_set_geometry_hints(window, nullptr, &hints, GDK_HINT_MIN_SIZE);
  }
  gtk_window_set_decorated(window, config.decorations);
  gtk_window_set_resizable(window, config.resizable);
  gtk_window_set_keep_above(window, config.always_on_top);
  gtk_window_set_skip_taskbar_hint(window, config.skip_taskbar);
  gtk_window_set_skip_pager_hint(window, config.skip_taskbar);
  if (config.center) gtk_window_set_position(window, GTK_WIN_POS_CENTER);
  gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(web_view_));
  context.page_background().attach(window_, web_view_, manager.get());

  g_signal_connect(window_, "delete-event", G_CALLBACK(&WebWindow::on_delete_event), this);
  g_signal_connect(window_, "destroy", G_CALLBACK(&WebWindow::on_destroy), this);
  g_signal_connect(window_, "focus-in-event", G_CALLBACK(&WebWindow::on_focus_in), this);
  g_signal_connect(window_, "focus-out-event", G_CALLBACK(&WebWindow::on_focus_out), this);
  g_signal_connect(web_view_, "load-changed", G_CALLBACK(&WebWindow::on_load_changed), this);
  g_signal_connect(web_view_, "web-process-terminated", G_CALLBACK(&WebWindow::on_web_process_terminated), this);
  g_signal_connect(web_view_, "notify::title", G_CALLBACK(&WebWindow::on_title_notify), this);
  g_signal_connect(web_view_, "button-press-event", G_CALLBACK(&WebWindow::on_button_press), this);
  g_signal_connect(web_view_, "key-release-event", G_CALLBACK(&WebWindow::on_key_release), this);
  g_signal_connect(web_view_, "run-file-chooser", G_CALLBACK(&WebWindow::on_run_file_chooser), this);

  // The window is realized when it is first shown. Realized here, before it had its size, its first drawing
  // waited for the content process that was still starting: half a second of a frozen window in about a third
  // of starts.
  gtk_widget_show(GTK_WIDGET(web_view_));

  page_ = config.page;
  if (!page_.empty() && page_.front() == '/') page_.erase(0, 1);
}

std::string WebWindow::page_uri() const { return std::string(kAppOrigin) + "/" + page_; }

void WebWindow::load_page() {
  if (destroyed_ || page_loading_started_) return;
  page_loading_started_ = true;
  webkit_web_view_load_uri(web_view_, page_uri().c_str());
}

WebWindow::~WebWindow() { destroy(); }

void WebWindow::destroy() {
  if (destroyed_) return;
  destroyed_ = true;
  g_signal_handlers_disconnect_by_data(window_, this);
  g_signal_handlers_disconnect_by_data(web_view_, this);
  bridge_->attach(nullptr);
  gtk_widget_destroy(window_);
}

void WebWindow::show() {
  if (!destroyed_) gtk_widget_show(window_);
}
void WebWindow::hide() {
  if (!destroyed_) gtk_widget_hide(window_);
}
void WebWindow::unminimize() {
  if (!destroyed_) gtk_window_deiconify(gtk_window());
}
void WebWindow::focus() {
  if (destroyed_) return;
  // A window is brought forward for something the person did elsewhere (the
  // tray, the search window, the browser that finished a sign-in). The
  // toolkit would date the request by this program's last input, which the
  // window manager's focus-stealing prevention refuses once another program
  // has had input since; the X server's current time is when it was asked.
  guint32 time = GDK_CURRENT_TIME;
  GdkWindow* own = gtk_widget_get_window(window_);
  if (own && GDK_IS_X11_WINDOW(own)) time = gdk_x11_get_server_time(own);
  gtk_window_present_with_time(gtk_window(), time);
}
void WebWindow::set_title(const std::string& title) {
  if (!destroyed_) gtk_window_set_title(gtk_window(), title.c_str());
}
bool WebWindow::is_visible() const { return !destroyed_ && gtk_widget_get_visible(window_); }
bool WebWindow::is_focused() const {
  if (destroyed_) return false;
  if (gtk_window_is_active(gtk_window())) return true;
  // While another client holds the keyboard (a system-wide shortcut's key is
  // down) the toolkit counts every window unfocused; the window manager's
  // active window still tells.
  GdkWindow* own = gtk_widget_get_window(window_);
  if (!own) return false;
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  auto active = GRef<GdkWindow>::adopt(gdk_screen_get_active_window(gtk_widget_get_screen(window_)));
  G_GNUC_END_IGNORE_DEPRECATIONS
  return active.get() == own;
}

Status WebWindow::emit(std::string_view event, const Json& payload) {
  if (destroyed_) return make_error("A janela foi fechada.");
  return bridge_->deliver(event, payload);
}

Status WebWindow::start_dragging() {
  if (destroyed_) return make_error("A janela foi fechada.");
  if (last_press_.button == 0) return make_error("Não há um clique com que arrastar a janela.");
  gtk_window_begin_move_drag(gtk_window(), last_press_.button, last_press_.x_root, last_press_.y_root,
                             last_press_.time);
  return {};
}

gboolean WebWindow::on_delete_event(GtkWidget*, GdkEvent*, gpointer self_ptr) {
  auto* self = static_cast<WebWindow*>(self_ptr);
  WindowEvent event{WindowEvent::Kind::CloseRequested};
  self->host_.handle_window_event(*self, event);
  if (event.prevent_close) return TRUE;
  // Let the host drop its record (and facilities see the window)
  // before GTK destroys it.
  self->host_.window_destroyed(self->label_);
  return TRUE;
}

void WebWindow::on_destroy(GtkWidget*, gpointer self_ptr) {
  // Destroyed from outside (never by us: destroy() disconnects first).
  auto* self = static_cast<WebWindow*>(self_ptr);
  self->destroyed_ = true;
  self->host_.window_destroyed(self->label_);
}

void WebWindow::on_load_changed(WebKitWebView*, WebKitLoadEvent load_event, gpointer self_ptr) {
  auto* self = static_cast<WebWindow*>(self_ptr);
  // A new page counts the keys it is handed from its own start.
  if (load_event == WEBKIT_LOAD_COMMITTED) self->key_releases_delivered_ = 0;
  if (load_event != WEBKIT_LOAD_FINISHED) return;
  self->host_.page_load_finished(self->label_);
}

gboolean WebWindow::on_key_release(GtkWidget*, GdkEventKey*, gpointer self_ptr) {
  static_cast<WebWindow*>(self_ptr)->key_releases_delivered_ += 1;
  return GDK_EVENT_PROPAGATE;
}

void WebWindow::on_web_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer self_ptr) {
  auto* self = static_cast<WebWindow*>(self_ptr);
  // Replies still owed to the ended page have nowhere to go.
  self->bridge_->page_ended();
  // A page still waiting for its first load gets it in its turn.
  if (self->destroyed_ || !self->page_loading_started_) return;
  // The page comes back where it was (every route of the application's pages
  // is served), else at its start. Loading, unlike a reload, starts a view
  // in the process of the view it is related to, so the windows that shared
  // the ended process share its successor.
  const char* current = webkit_web_view_get_uri(self->web_view_);
  const std::string uri = is_app_page_uri(current) ? current : self->page_uri();
  if (!self->reload_budget_.allow(ReloadBudget::Clock::now())) {
    std::fprintf(stderr,
                 "The web content process of the Vindra window \"%s\" ended (%s), too often within a minute; its "
                 "page is not loaded again.\n",
                 self->label_.c_str(), termination_reason(reason));
    return;
  }
  std::fprintf(stderr, "The web content process of the Vindra window \"%s\" ended (%s); loading its page again.\n",
               self->label_.c_str(), termination_reason(reason));
  webkit_web_view_load_uri(self->web_view_, uri.c_str());
}

void WebWindow::on_title_notify(GObject*, GParamSpec*, gpointer self_ptr) {
  auto* self = static_cast<WebWindow*>(self_ptr);
  const char* title = webkit_web_view_get_title(self->web_view_);
  self->host_.page_title_changed(self->label_, title ? title : "");
}

gboolean WebWindow::on_focus_in(GtkWidget*, GdkEvent*, gpointer self_ptr) {
  auto* self = static_cast<WebWindow*>(self_ptr);
  WindowEvent event{WindowEvent::Kind::Focused};
  self->host_.handle_window_event(*self, event);
  return FALSE;
}

gboolean WebWindow::on_focus_out(GtkWidget*, GdkEvent*, gpointer self_ptr) {
  auto* self = static_cast<WebWindow*>(self_ptr);
  WindowEvent event{WindowEvent::Kind::Unfocused};
  self->host_.handle_window_event(*self, event);
  return FALSE;
}

gboolean WebWindow::on_run_file_chooser(WebKitWebView*, WebKitFileChooserRequest* request, gpointer self_ptr) {
  auto* self = static_cast<WebWindow*>(self_ptr);
  std::optional<FileChooserTexts> texts = self->host_.file_chooser_texts();
  if (!texts) return FALSE;
  run_file_chooser(self->gtk_window(), request, *texts);
  return TRUE;
}

gboolean WebWindow::on_button_press(GtkWidget*, GdkEventButton* event, gpointer self_ptr) {
  auto* self = static_cast<WebWindow*>(self_ptr);
  self->last_press_ = {static_cast<int>(event->button), static_cast<int>(event->x_root),
                       static_cast<int>(event->y_root), event->time};
  return FALSE;
}

}  // namespace vindra::platform
