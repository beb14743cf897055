#pragma once
// Remembers the size and position of windows across runs in
// ".window-state.json" in the application's configuration directory.

#include <gtk/gtk.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "platform/facility.h"
#include "platform/json.h"

namespace vindra::platform {

struct WindowGeometry {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t prev_x = 0;
  std::int32_t prev_y = 0;
  bool maximized = false;
  bool visible = true;
  bool decorated = true;
  bool fullscreen = false;
};

Json geometry_to_json(const WindowGeometry& geometry);
// Nothing for an entry with missing or ill-typed members.
std::optional<WindowGeometry> geometry_from_json(const Json& value);

// What is read from a window to record its geometry.
struct WindowReading {
  int width = 0;
  int height = 0;
  int x = 0;
  int y = 0;
  bool maximized = false;
  bool fullscreen = false;
  bool visible = true;
  bool decorated = true;
};

// The geometry to record from a reading. Width, height, prev_x and prev_y
// describe the window outside the maximized and fullscreen states: while it
// is in either of them they are kept from `previous` (when given), and x, y
// report where it is.
WindowGeometry geometry_of(const WindowReading& reading, const WindowGeometry* previous);
// geometry_of what the window shows now.
WindowGeometry capture_geometry(GtkWindow* window, const WindowGeometry* previous);
// Applies the remembered size and position (prev_x, prev_y), nothing else.
void apply_geometry(GtkWindow* window, const WindowGeometry& geometry);

class WindowStatePersistence : public Facility {
 public:
  WindowStatePersistence(std::set<std::string> excluded_labels, std::string file_name)
      : excluded_(std::move(excluded_labels)), file_name_(std::move(file_name)) {}
  std::string_view name() const override { return "window-state"; }
  Status initialize(Application& app) override;
  void window_created(WebWindow& window) override;
  void window_destroying(WebWindow& window) override;
  void application_exiting() override;

  // Reads the entries of `path` (an unreadable file gives none); later saves write there.
  void load(const std::filesystem::path& path);
  // Restores the remembered geometry of `label` onto `window` and tracks it.
  void attach(const std::string& label, GtkWindow* window);
  // Records the geometry of a tracked window and stops tracking it.
  void detach(const std::string& label);
  // Reads the current geometry of every tracked window and writes the file.
  void save();

 private:
  // A tracked window; the pointer turns null if the window is finalized
  // without having been detached.
  class WeakWindow {
   public:
    explicit WeakWindow(GtkWindow* window);
    ~WeakWindow();
    WeakWindow(const WeakWindow&) = delete;
    WeakWindow& operator=(const WeakWindow&) = delete;
    GtkWindow* get() const { return window_; }

   private:
    GtkWindow* window_;
  };

  void capture(const std::string& label, GtkWindow* window);
  std::set<std::string> excluded_;
  std::string file_name_;
  std::filesystem::path path_;
  std::map<std::string, WindowGeometry> entries_;
  std::map<std::string, std::unique_ptr<WeakWindow>> tracked_;
};

}  // namespace vindra::platform
