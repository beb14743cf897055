#pragma once
// The application: facilities, managed state, the command dispatcher, the
// start-up hook, window events, windows by label, and the main loop.
//
// Window operations are safe to call from any thread; they are carried to the
// main thread. Everything else is configured on the main thread before run().

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/app_paths.h"
#include "platform/commands.h"
#include "platform/facility.h"
#include "platform/file_chooser.h"
#include "platform/json.h"
#include "platform/manifest.h"
#include "platform/result.h"
#include "platform/task_runtime.h"
#include "platform/window_handle.h"
#include "platform/window_host.h"

namespace vindra::platform {

class WebWindow;
class WebContext;
class TrayHost;

struct WindowCallbacks {
  std::function<void(const WindowHandle&)> page_load_finished;
  std::function<void(const WindowHandle&, const std::string& title)> title_changed;
};

using SetupHook = std::function<Status(Application&)>;
using WindowEventHandler = std::function<void(const WindowHandle&, WindowEvent&)>;

class Application final : public WindowHost {
 public:
  Application(int argc, char** argv);
  ~Application() override;
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // --- configuration, before build() ---
  template <typename F>
  F& register_facility(std::unique_ptr<F> facility) {
    F& ref = *facility;
    facility_index_[std::type_index(typeid(F))] = facility.get();
    facilities_.push_back(std::move(facility));
    return ref;
  }
  template <typename T>
  void manage(std::shared_ptr<T> state) {
    managed_[std::type_index(typeid(T))] = std::move(state);
  }
  void set_command_dispatcher(CommandDispatcher dispatcher) { dispatcher_ = std::move(dispatcher); }
  void set_setup_hook(SetupHook hook) { setup_hook_ = std::move(hook); }
  void set_window_event_handler(WindowEventHandler handler) { window_event_handler_ = std::move(handler); }
  // Titles the file chooser of the pages' file inputs; without it the web view's own chooser shows.
  void set_file_chooser_texts(FileChooserTextsSource source) { file_chooser_texts_ = std::move(source); }

  // Sets up the built-in commands, initialises the facilities in order, and
  // prepares the web context. Declared windows are created by run().
  Status build(ApplicationManifest manifest);
  // Creates the declared windows, runs the start-up hook, then the main loop.
  // Returns the exit code, or the error that stopped the start.
  Result<int> run();
  // Ends the main loop with `code`. Safe from any thread.
  void exit(int code);

  // --- lookups, any thread ---
  template <typename F>
  F* facility() const {
    auto it = facility_index_.find(std::type_index(typeid(F)));
    return it == facility_index_.end() ? nullptr : static_cast<F*>(it->second);
  }
  template <typename T>
  std::shared_ptr<T> state() const {
    auto it = managed_.find(std::type_index(typeid(T)));
    return it == managed_.end() ? nullptr : std::static_pointer_cast<T>(it->second);
  }
  const ApplicationManifest& manifest() const override { return manifest_; }
  const AppPaths& paths() const { return paths_; }
  const std::vector<std::string>& args() const { return args_; }
  TaskRuntime& runtime() { return *runtime_; }
  TrayHost& tray();
  bool automation_enabled() const { return automation_; }

  // --- windows, any thread ---
  std::optional<WindowHandle> get_window(std::string_view label);
  Result<WindowHandle> create_window(WindowConfig config, WindowCallbacks callbacks = {});
  Status emit_to(std::string_view label, std::string_view event, const Json& payload);
  // Sends an event to every window.
  void emit_all(std::string_view event, const Json& payload);

  // --- main thread only ---
  WebWindow* find_window(std::string_view label) override;
  const std::map<std::string, std::unique_ptr<WebWindow>, std::less<>>& windows() const { return windows_; }
  const std::vector<std::unique_ptr<Facility>>& facilities() const { return facilities_; }
  // Routes a call from a page: built-in commands (names with a ':') through
  // the manifest's permission table to their table, the program's own to the
  // dispatcher.
  void handle_command(const std::string& window_label, std::string command, Json args,
                      CommandResponder responder) override;
  void handle_window_event(WebWindow& window, WindowEvent& event) override;
  void window_destroyed(const std::string& label) override;
  void page_load_finished(const std::string& label) override;
  void page_title_changed(const std::string& label, const std::string& title) override;
  std::optional<FileChooserTexts> file_chooser_texts() const override {
    return file_chooser_texts_ ? std::optional<FileChooserTexts>(file_chooser_texts_()) : std::nullopt;
  }
  WebKitWebView* automation_web_view() override;
  void emit_to_view(WebKitWebView* view, std::string_view event, const Json& payload) override;

 private:
  Result<WindowHandle> create_window_on_main(WindowConfig config, WindowCallbacks callbacks);

  std::vector<std::string> args_;
  bool automation_ = false;
  std::vector<std::unique_ptr<Facility>> facilities_;
  std::map<std::type_index, Facility*> facility_index_;
  std::map<std::type_index, std::shared_ptr<void>> managed_;
  CommandDispatcher dispatcher_;
  SetupHook setup_hook_;
  WindowEventHandler window_event_handler_;
  FileChooserTextsSource file_chooser_texts_;
  ApplicationManifest manifest_;
  AppPaths paths_;
  std::unique_ptr<TaskRuntime> runtime_;
  std::unique_ptr<WebContext> web_context_;
  std::unique_ptr<TrayHost> tray_;
  std::map<std::string, std::unique_ptr<WebWindow>, std::less<>> windows_;
  std::map<std::string, WindowCallbacks, std::less<>> window_callbacks_;
  // Windows created while "main" loads its first page wait for it, so
  // start-up is not slowed by pages nobody sees yet.
  bool main_page_loaded_ = false;
  std::vector<std::string> deferred_loads_;
  std::optional<int> exit_code_;
  bool running_ = false;
};

// The application is the host of every window.
inline Application& WindowHandle::application() const { return static_cast<Application&>(*host_); }

}  // namespace vindra::platform
