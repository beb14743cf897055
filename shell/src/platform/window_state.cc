/*
 * Keeps window geometry in a JSON object keyed by window label and puts it back when a window with
 * the same label appears. load fills `entries_`, attach applies an entry and tracks the window,
 * and detach and save read live windows back into `entries_` before save writes the file. load has
 * to run before attach, since it clears the entries that attach restores from. Excluded labels are
 * skipped in both, so they are neither restored nor recorded.
 */
#include "platform/window_state.h"

#include <climits>
#include <cstdio>
#include <limits>

#include "platform/application.h"
#include "platform/kv_store.h"
#include "platform/web_window.h"

namespace vindra::platform {

namespace {

// The unsigned test comes first because is_number_integer also holds for unsigned values, and
// reading a huge one as signed would wrap it. That branch compares with `high` alone, which is
// enough while callers pass a `low` of zero or less. A width of 4294967296 is one above the 32-bit
// maximum and gives nothing, as does a fraction such as 800.5.
std::optional<std::int64_t> integer_within(const Json& object, const char* key, std::int64_t low, std::int64_t high) {
  auto it = object.find(key);
  if (it == object.end()) return std::nullopt;
  if (it->is_number_unsigned()) {
    auto value = it->get<std::uint64_t>();
    if (value > static_cast<std::uint64_t>(high)) return std::nullopt;
    return static_cast<std::int64_t>(value);
  }
  if (it->is_number_integer()) {
    auto value = it->get<std::int64_t>();
    if (value < low || value > high) return std::nullopt;
    return value;
  }
  return std::nullopt;
}

// Takes a real JSON boolean; 1 or "true" counts as missing.
std::optional<bool> boolean(const Json& object, const char* key) {
  auto it = object.find(key);
  if (it == object.end() || !it->is_boolean()) return std::nullopt;
  return it->get<bool>();
}

// The GDK window is null until the widget is realized, and such a window counts as not fullscreen.
bool is_fullscreen(GtkWindow* window) {
  GdkWindow* surface = gtk_widget_get_window(GTK_WIDGET(window));
  return surface && (gdk_window_get_state(surface) & GDK_WINDOW_STATE_FULLSCREEN);
}

}  // namespace

// The keys must match those geometry_from_json reads: a key left out or renamed on one side makes
// the whole entry unreadable.
Json geometry_to_json(const WindowGeometry& geometry) {
  Json value = Json::object();
  value["width"] = geometry.width;
  value["height"] = geometry.height;
  value["x"] = geometry.x;
  value["y"] = geometry.y;
  value["prev_x"] = geometry.prev_x;
  value["prev_y"] = geometry.prev_y;
  value["maximized"] = geometry.maximized;
  value["visible"] = geometry.visible;
  value["decorated"] = geometry.decorated;
  value["fullscreen"] = geometry.fullscreen;
  return value;
}

// An entry is taken whole or not at all, so one absent or out-of-range member drops it. The ranges
// checked here are what make the narrowing casts below lossless.
std::optional<WindowGeometry> geometry_from_json(const Json& value) {
  if (!value.is_object()) return std::nullopt;
  constexpr std::int64_t kU32Max = std::numeric_limits<std::uint32_t>::max();
  constexpr std::int64_t kI32Min = std::numeric_limits<std::int32_t>::min();
  constexpr std::int64_t kI32Max = std::numeric_limits<std::int32_t>::max();
  auto width = integer_within(value, "width", 0, kU32Max);
  auto height = integer_within(value, "height", 0, kU32Max);
  auto x = integer_within(value, "x", kI32Min, kI32Max);
  auto y = integer_within(value, "y", kI32Min, kI32Max);
  auto prev_x = integer_within(value, "prev_x", kI32Min, kI32Max);
  auto prev_y = integer_within(value, "prev_y", kI32Min, kI32Max);
  auto maximized = boolean(value, "maximized");
  auto visible = boolean(value, "visible");
  auto decorated = boolean(value, "decorated");
  auto fullscreen = boolean(value, "fullscreen");
  if (!width || !height || !x || !y || !prev_x || !prev_y || !maximized || !visible || !decorated || !fullscreen) {
    return std::nullopt;
  }
  return WindowGeometry{
      .width = static_cast<std::uint32_t>(*width),
      .height = static_cast<std::uint32_t>(*height),
      .x = static_cast<std::int32_t>(*x),
      .y = static_cast<std::int32_t>(*y),
      .prev_x = static_cast<std::int32_t>(*prev_x),
      .prev_y = static_cast<std::int32_t>(*prev_y),
      .maximized = *maximized,
      .visible = *visible,
      .decorated = *decorated,
      .fullscreen = *fullscreen,
  };
}

// With a previous 800x600 at prev (100, 50), a maximized reading of 1920x1080 at (0, 0) records
// 800x600, prev (100, 50) and x, y (0, 0). Without a previous geometry the second branch records
// 1920x1080, as there is nothing better to keep.
WindowGeometry geometry_of(const WindowReading& reading, const WindowGeometry* previous) {
  WindowGeometry geometry;
  geometry.maximized = reading.maximized;
  geometry.fullscreen = reading.fullscreen;
  geometry.visible = reading.visible;
  geometry.decorated = reading.decorated;
  geometry.x = reading.x;
  geometry.y = reading.y;
  if ((reading.maximized || reading.fullscreen) && previous) {
    // The screen-filling size is not worth restoring; keep the ordinary one.
    geometry.width = previous->width;
    geometry.height = previous->height;
    geometry.prev_x = previous->prev_x;
    geometry.prev_y = previous->prev_y;
  } else {
    // Clamped before the conversion, as -1 would turn into 4294967295.
    geometry.width = static_cast<std::uint32_t>(reading.width > 0 ? reading.width : 0);
    geometry.height = static_cast<std::uint32_t>(reading.height > 0 ? reading.height : 0);
    geometry.prev_x = reading.x;
    geometry.prev_y = reading.y;
  }
  return geometry;
}

WindowGeometry capture_geometry(GtkWindow* window, const WindowGeometry* previous) {
  WindowReading reading;
  reading.maximized = gtk_window_is_maximized(window);
  reading.fullscreen = is_fullscreen(window);
  reading.visible = gtk_widget_get_visible(GTK_WIDGET(window));
  reading.decorated = gtk_window_get_decorated(window);
  gtk_window_get_size(window, &reading.width, &reading.height);
  gtk_window_get_position(window, &reading.x, &reading.y);
  return geometry_of(reading, previous);
}

void apply_geometry(GtkWindow* window, const WindowGeometry& geometry) {
  // Stored sizes may be zero or exceed INT_MAX, and neither can be passed to GTK as a size. The
  // window then keeps its current size but is still moved.
  if (geometry.width > 0 && geometry.height > 0 && geometry.width <= INT_MAX && geometry.height <= INT_MAX) {
    gtk_window_resize(window, static_cast<int>(geometry.width), static_cast<int>(geometry.height));
  }
  // An explicit position replaces the centring the window was created with.
  gtk_window_set_position(window, GTK_WIN_POS_NONE);
  // Uses prev_x and prev_y because x and y may be where the window sat while maximized.
  gtk_window_move(window, geometry.prev_x, geometry.prev_y);
}

WindowStatePersistence::WeakWindow::WeakWindow(GtkWindow* window) : window_(window) {
  // GObject writes null to the address of `window_` when the window is finalized, so this object
  // must not move. That is why copying is deleted and `tracked_` holds it through a unique_ptr.
  g_object_add_weak_pointer(G_OBJECT(window_), reinterpret_cast<gpointer*>(&window_));
}

WindowStatePersistence::WeakWindow::~WeakWindow() {
  // Without this, a window that outlives the tracker would write null into freed memory. A null
  // pointer means the window is gone and the registration with it.
  if (window_) g_object_remove_weak_pointer(G_OBJECT(window_), reinterpret_cast<gpointer*>(&window_));
}

Status WindowStatePersistence::initialize(Application& app) {
  load(app.paths().config_dir / file_name_);
  return {};
}

void WindowStatePersistence::load(const std::filesystem::path& path) {
  // Set before the early returns, so a missing or malformed file leaves no entries but save still
  // has somewhere to write.
  path_ = path;
  entries_.clear();
  remove_stale_temporaries(path_);
  auto text = read_file_if_exists(path_);
  if (!text || !*text) return;
  std::optional<Json> parsed = parse_bounded_json(**text);
  if (!parsed || !parsed->is_object()) return;
  for (const auto& [label, value] : parsed->items()) {
    if (excluded_.contains(label)) continue;
    // A damaged entry costs only its own window's geometry.
    if (auto geometry = geometry_from_json(value)) entries_[label] = *geometry;
  }
}

void WindowStatePersistence::window_created(WebWindow& window) { attach(window.label(), window.gtk_window()); }

void WindowStatePersistence::window_destroying(WebWindow& window) { detach(window.label()); }

void WindowStatePersistence::application_exiting() { save(); }

void WindowStatePersistence::attach(const std::string& label, GtkWindow* window) {
  if (excluded_.contains(label)) return;
  // A label without an entry keeps the size and placement its window was created with.
  if (auto known = entries_.find(label); known != entries_.end()) apply_geometry(window, known->second);
  tracked_[label] = std::make_unique<WeakWindow>(window);
}

void WindowStatePersistence::detach(const std::string& label) {
  auto it = tracked_.find(label);
  if (it == tracked_.end()) return;
  // The capture must precede the erase, which drops the pointer. If the window is already
  // finalized, the entry from an earlier load or capture stays as it was.
  if (GtkWindow* window = it->second->get()) capture(label, window);
  tracked_.erase(it);
}

void WindowStatePersistence::capture(const std::string& label, GtkWindow* window) {
  auto known = entries_.find(label);
  // The old entry is passed in as `previous`, so the ordinary size survives repeated captures of a
  // maximized window. The result is built completely before it overwrites that entry.
  entries_[label] = capture_geometry(window, known == entries_.end() ? nullptr : &known->second);
}

void WindowStatePersistence::save() {
  for (const auto& [label, window] : tracked_) {
    if (window->get()) capture(label, window->get());
  }
  // Nothing has been loaded yet, so there is no file to write; the captures above still updated
  // `entries_`.
  if (path_.empty()) return;
  Json document = Json::object();
  // Writes `entries_`, not just the tracked windows, so windows closed earlier or not opened in
  // this run keep their geometry.
  for (const auto& [label, geometry] : entries_) document[label] = geometry_to_json(geometry);
  // The replace handler substitutes invalid UTF-8 in a label; the default handler would throw and
  // lose the whole save.
  auto written = write_file_atomically(path_, document.dump(2, ' ', false, Json::error_handler_t::replace) + "\n");
  if (!written) std::fprintf(stderr, "Could not save the window state: %s\n", written.error().c_str());
}

}  // namespace vindra::platform
