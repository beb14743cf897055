// The desktop's tray through an app-indicator library (StatusNotifierItem
// with a D-Bus menu), loaded at run time so that the program also starts on
// desktops without one.

#include "platform/tray.h"

#include <dlfcn.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gio/gio.h>
#include <gtk/gtk.h>

#include <filesystem>
#include <map>

#include "platform/app_paths.h"
#include "platform/gobject.h"

namespace vindra::platform {

namespace {

constexpr const char* kWatcherName = "org.kde.StatusNotifierWatcher";
constexpr int kWatcherQueryTimeoutMs = 2000;
constexpr int kCategoryApplicationStatus = 0;
constexpr int kStatusActive = 1;

// The few functions of the app-indicator API this host calls. An indicator
// is a GObject; the enumerations are passed as ints.
struct IndicatorApi {
  GObject* (*indicator_new)(const char* id, const char* icon_name, int category) = nullptr;
  void (*set_status)(GObject* indicator, int status) = nullptr;
  void (*set_menu)(GObject* indicator, GtkMenu* menu) = nullptr;
  void (*set_title)(GObject* indicator, const char* title) = nullptr;
  void (*set_icon_theme_path)(GObject* indicator, const char* path) = nullptr;
};

template <typename F>
bool resolve(void* library, const char* symbol, F& slot) {
  slot = reinterpret_cast<F>(dlsym(library, symbol));
  return slot != nullptr;
}

// The library registers GObject types, so once loaded it stays loaded for
// the life of the process.
Result<const IndicatorApi*> load_indicator_api() {
  static const Result<const IndicatorApi*> loaded = []() -> Result<const IndicatorApi*> {
    static IndicatorApi api;
    std::string failures;
    for (const char* name : {"libayatana-appindicator3.so.1", "libappindicator3.so.1"}) {
      void* library = dlopen(name, RTLD_NOW | RTLD_LOCAL);
      if (!library) {
        const char* why = dlerror();
        failures += std::string(failures.empty() ? "" : "; ") + (why ? why : name);
        continue;
      }
      if (resolve(library, "app_indicator_new", api.indicator_new) &&
          resolve(library, "app_indicator_set_status", api.set_status) &&
          resolve(library, "app_indicator_set_menu", api.set_menu) &&
          resolve(library, "app_indicator_set_title", api.set_title) &&
          resolve(library, "app_indicator_set_icon_theme_path", api.set_icon_theme_path)) {
        return &api;
      }
      failures += std::string(failures.empty() ? "" : "; ") + name + " lacks the app-indicator functions";
    }
    return make_error("no app-indicator library could be loaded: " + failures);
  }();
  return loaded;
}

// Without a StatusNotifierWatcher nobody shows the icon, and the program must
// not count on it (closing the main window would hide it for good).
Status require_status_notifier_watcher() {
  GErrorHolder error;
  auto bus = GRef<GDBusConnection>::adopt(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, error.out()));
  if (!bus) return make_error("the session bus is not available: " + error.message());
  GVariantPtr reply(g_dbus_connection_call_sync(bus.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                "org.freedesktop.DBus", "NameHasOwner",
                                                g_variant_new("(s)", kWatcherName), G_VARIANT_TYPE("(b)"),
                                                G_DBUS_CALL_FLAGS_NONE, kWatcherQueryTimeoutMs, nullptr, error.out()));
  if (!reply) return make_error("could not ask the session bus for a tray host: " + error.message());
  gboolean owned = FALSE;
  g_variant_get(reply.get(), "(b)", &owned);
  if (!owned) return make_error(std::string("no tray host is running (nothing owns ") + kWatcherName + ")");
  return {};
}

// App-indicators take an icon by name, so the image goes to a PNG file in
// the cache directory, which becomes the icon's theme path.
Status write_icon_image(const TrayIconSpec& spec, const std::filesystem::path& file) {
  std::error_code ignored;
  std::filesystem::create_directories(file.parent_path(), ignored);
  auto bytes = GBytesPtr(g_bytes_new(spec.icon_rgba.data(), spec.icon_rgba.size()));
  auto pixbuf = GRef<GdkPixbuf>::adopt(gdk_pixbuf_new_from_bytes(
      bytes.get(), GDK_COLORSPACE_RGB, TRUE, 8, spec.icon_width, spec.icon_height, spec.icon_width * 4));
  GErrorHolder error;
  if (!gdk_pixbuf_save(pixbuf.get(), file.c_str(), "png", error.out(), nullptr)) {
    return make_error("could not write the tray icon image " + file.string() + ": " + error.message());
  }
  return {};
}

class IndicatorIcon {
 public:
  IndicatorIcon(const IndicatorApi& api, GRef<GObject> indicator, std::function<void(const std::string&)> on_menu_item)
      : api_(api), indicator_(std::move(indicator)), on_menu_item_(std::move(on_menu_item)) {}
  ~IndicatorIcon() {
    indicator_.reset();
    destroy_menu();
  }
  IndicatorIcon(const IndicatorIcon&) = delete;
  IndicatorIcon& operator=(const IndicatorIcon&) = delete;

  void set_menu(const std::vector<TrayMenuItem>& items) {
    GtkWidget* menu = gtk_menu_new();
    g_object_ref_sink(menu);
    for (const TrayMenuItem& item : items) {
      GtkWidget* widget =
          item.id.empty() ? gtk_separator_menu_item_new() : gtk_menu_item_new_with_label(item.text.c_str());
      if (!item.id.empty()) {
        g_signal_connect_data(
            widget, "activate", G_CALLBACK(&IndicatorIcon::on_activate), new Activation{this, item.id},
            [](gpointer data, GClosure*) { delete static_cast<Activation*>(data); }, GConnectFlags(0));
      }
      gtk_menu_shell_append(GTK_MENU_SHELL(menu), widget);
    }
    gtk_widget_show_all(menu);
    api_.set_menu(indicator_.get(), GTK_MENU(menu));
    destroy_menu();
    menu_ = menu;
  }

 private:
  struct Activation {
    IndicatorIcon* icon;
    std::string item_id;
  };

  static void on_activate(GtkMenuItem*, gpointer data) {
    auto* activation = static_cast<Activation*>(data);
    // Copies: the handler may replace this very menu.
    auto handler = activation->icon->on_menu_item_;
    const std::string item_id = activation->item_id;
    if (handler) handler(item_id);
  }

  // A menu belongs to its own popup window until it is destroyed.
  void destroy_menu() {
    if (!menu_) return;
    gtk_widget_destroy(menu_);
    g_object_unref(std::exchange(menu_, nullptr));
  }

  const IndicatorApi& api_;
  GRef<GObject> indicator_;
  std::function<void(const std::string&)> on_menu_item_;
  GtkWidget* menu_ = nullptr;  // one reference of ours
};

// Indicator-style trays deliver menu activations only; clicks on the icon
// itself open the menu in the tray host, so `on_click` is never called here.
class IndicatorTrayHost : public TrayHost {
 public:
  explicit IndicatorTrayHost(std::string application_id) : application_id_(std::move(application_id)) {}

  Status create_icon(TrayIconSpec spec) override {
    if (icons_.count(spec.id)) return make_error("a tray icon \"" + spec.id + "\" already exists");
    if (Status watcher = require_status_notifier_watcher(); !watcher) return watcher;
    Result<const IndicatorApi*> api = load_indicator_api();
    if (!api) return make_error(api.error());

    std::string icon_name;
    const std::filesystem::path image_dir = AppPaths::for_identifier(application_id_).cache_dir / "tray";
    if (spec.icon_width > 0 && spec.icon_height > 0 && !spec.icon_rgba.empty()) {
      icon_name = spec.id;
      if (Status written = write_icon_image(spec, image_dir / (icon_name + ".png")); !written) return written;
    }

    auto indicator =
        GRef<GObject>::adopt((*api)->indicator_new(spec.id.c_str(), icon_name.c_str(), kCategoryApplicationStatus));
    if (!indicator) return make_error("the app-indicator library could not create the tray icon");
    if (!icon_name.empty()) (*api)->set_icon_theme_path(indicator.get(), image_dir.c_str());
    (*api)->set_title(indicator.get(), spec.tooltip.c_str());
    (*api)->set_status(indicator.get(), kStatusActive);

    auto icon = std::make_unique<IndicatorIcon>(**api, std::move(indicator), std::move(spec.on_menu_item));
    icon->set_menu(spec.menu);
    icons_.emplace(spec.id, std::move(icon));
    return {};
  }

  bool has_icon(const std::string& id) const override { return icons_.count(id) > 0; }

  Status set_menu(const std::string& id, std::vector<TrayMenuItem> menu) override {
    auto it = icons_.find(id);
    if (it == icons_.end()) return make_error("no tray icon \"" + id + "\"");
    it->second->set_menu(menu);
    return {};
  }

 private:
  std::string application_id_;
  std::map<std::string, std::unique_ptr<IndicatorIcon>> icons_;
};

}  // namespace

std::unique_ptr<TrayHost> make_system_tray_host(const std::string& application_id) {
  return std::make_unique<IndicatorTrayHost>(application_id);
}

}  // namespace vindra::platform
