/*
 * Carries the program from construction to exit and stands between its windows and everything
 * else. build prepares the runtime, tray, facilities and web context, and must succeed before run,
 * which creates the declared windows and enters the GTK loop until exit ends it. Windows are kept
 * by label; their load, title and close events go from here to the per-window callbacks or the
 * program's handler, and calls from pages enter through handle_command.
 */
#include "platform/application.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <glib-unix.h>
#include <gtk/gtk.h>

#include <csignal>
#include <cstdio>

#include "generated/builtin_commands.h"
#include "platform/main_thread.h"
#include "platform/rasterization.h"
#include "platform/startup_probe.h"
#include "platform/tray.h"
#include "platform/web_context.h"
#include "platform/web_window.h"

namespace vindra::platform {

namespace {

constexpr std::string_view kAutomationFlag = "--automation";

std::string refused(std::string_view command, std::string_view label) {
  return "comando não permitido nesta janela: " + std::string(command) + " (" + std::string(label) + ")";
}

// Skips an icon whose byte count is not width * height * 4; 32 by 32 needs 4096 bytes. The pixels
// are not copied, so they must stay in place while GTK uses the icon.
void set_default_icon(const WindowIcon& icon) {
  if (icon.width <= 0 || icon.rgba.size() != static_cast<size_t>(icon.width * icon.height * 4)) return;
  auto bytes = GBytesPtr(g_bytes_new_static(icon.rgba.data(), icon.rgba.size()));
  auto pixbuf = GRef<GdkPixbuf>::adopt(
      gdk_pixbuf_new_from_bytes(bytes.get(), GDK_COLORSPACE_RGB, TRUE, 8, icon.width, icon.height, icon.width * 4));
  gtk_window_set_default_icon(pixbuf.get());
}

}  // namespace

Application::Application(int argc, char** argv) {
  for (int i = 0; i < argc; ++i) args_.emplace_back(argv[i]);
#ifdef VINDRA_AUTOMATION
  // Without VINDRA_AUTOMATION defined, the flag is just another argument and automation_ stays
  // false.
  for (const auto& arg : args_) automation_ = automation_ || arg == kAutomationFlag;
#endif
  bind_main_thread();
  // Before GTK or WebKit start a thread or read it.
  choose_rasterization();
  // With null arguments GTK neither reads nor removes command-line options. It ends the process
  // itself if no display can be opened.
  gtk_init(nullptr, nullptr);
}

Application::~Application() {
  // Windows are built on the web context, so they go before it. Clearing them here, rather than
  // leaving it to member destruction, keeps window_callbacks_ alive meanwhile, as that member
  // would otherwise be destroyed first.
  windows_.clear();
  tray_.reset();
  web_context_.reset();
  runtime_.reset();
}

Status Application::build(ApplicationManifest manifest) {
  manifest_ = std::move(manifest);
  paths_ = AppPaths::for_identifier(manifest_.identifier);
  runtime_ = std::make_unique<TaskRuntime>();
  g_set_prgname(manifest_.identifier.c_str());
  g_set_application_name(manifest_.product_name.c_str());
  set_default_icon(manifest_.icon);
  tray_ = make_system_tray_host(manifest_.identifier);
  // Facilities receive an application that already has its manifest, paths, runtime and tray, but
  // no web context yet, so they must not create windows in initialize. The first failure stops the
  // build.
  for (auto& facility : facilities_) {
    if (Status status = facility->initialize(*this); !status) {
      return make_error("the " + std::string(facility->name()) + " facility could not start: " + status.error());
    }
  }
  web_context_ = std::make_unique<WebContext>(*this, paths_.data_dir, paths_.cache_dir, automation_);
  return {};
}

TrayHost& Application::tray() { return *tray_; }

Result<int> Application::run() {
  // Declaration order counts: a window listed ahead of "main" finds no web view to share and loads
  // its page at once.
  for (const WindowConfig& config : manifest_.windows) {
    Result<WindowHandle> created = create_window_on_main(config, {});
    if (!created) return make_error("could not create the window \"" + config.label + "\": " + created.error());
  }
  std::optional<std::string> setup_error;
  // Posted so that the hook runs inside the main loop. Capturing setup_error by reference works
  // because run is still waiting in gtk_main at that point.
  post_to_main([this, &setup_error] {
    if (!setup_hook_) return;
    if (Status status = setup_hook_(*this); !status) {
      setup_error = status.error();
      exit(101);
    }
  });
  // A request to end from outside (the session, a service manager, Ctrl+C in
  // a terminal) is a quit like the tray's: the exit work runs.
  auto quit = [](gpointer self) -> gboolean {
    static_cast<Application*>(self)->exit(0);
    // Keeps the source installed after a signal, so that the g_source_remove calls below still
    // find it.
    return G_SOURCE_CONTINUE;
  };
  const guint on_terminate = g_unix_signal_add(SIGTERM, quit, this);
  const guint on_interrupt = g_unix_signal_add(SIGINT, quit, this);
  running_ = true;
  gtk_main();
  running_ = false;
  g_source_remove(on_terminate);
  g_source_remove(on_interrupt);
  // A failed hook also sets exit code 101, but the error takes precedence over it.
  if (setup_error) return make_error(*setup_error);
  return exit_code_.value_or(0);
}

void Application::exit(int code) {
  post_to_main([this, code] {
    // The first call wins: exit(0) followed by exit(101) ends with 0, and the facilities are told
    // once, before the loop stops.
    if (exit_code_) return;
    exit_code_ = code;
    for (auto& facility : facilities_) facility->application_exiting();
    gtk_main_quit();
  });
}

std::optional<WindowHandle> Application::get_window(std::string_view label) {
  // The window may be destroyed right after this check; the handle carries its label, not a
  // pointer to it.
  bool exists = run_on_main([this, label] { return find_window(label) != nullptr; });
  if (!exists) return std::nullopt;
  return WindowHandle(this, std::string(label));
}

Result<WindowHandle> Application::create_window(WindowConfig config, WindowCallbacks callbacks) {
  // Capturing by reference is fine because run_on_main returns the result, and so waits for the
  // closure.
  return run_on_main([this, &config, &callbacks] { return create_window_on_main(config, std::move(callbacks)); });
}

Result<WindowHandle> Application::create_window_on_main(WindowConfig config, WindowCallbacks callbacks) {
  if (config.label.empty()) return make_error("A janela precisa de um rótulo.");
  if (windows_.count(config.label)) return make_error("Já existe uma janela com o rótulo \"" + config.label + "\".");
  // Every window joins the web content process of "main": one process, one
  // memory cache and one set of website data for all of them.
  WebWindow* main_window = config.label == "main" ? nullptr : find_window("main");
  auto window =
      std::make_unique<WebWindow>(*this, *web_context_, config, main_window ? main_window->web_view() : nullptr);
  WebWindow& ref = *window;
  // Stored before the page starts to load, because load and title events look up the callbacks by
  // label.
  windows_.emplace(config.label, std::move(window));
  window_callbacks_[config.label] = std::move(callbacks);
  for (auto& facility : facilities_) facility->window_created(ref);
  // False for "main" itself, whose main_window is null, so it loads at once. A deferred window
  // that is configured visible is still shown now, ahead of its page.
  const bool main_loading = !main_page_loaded_ && main_window;
  if (main_loading)
    deferred_loads_.push_back(config.label);
  else
    ref.load_page();
  if (config.visible) ref.show();
  return WindowHandle(this, config.label);
}

WebWindow* Application::find_window(std::string_view label) {
  auto it = windows_.find(label);
  return it == windows_.end() ? nullptr : it->second.get();
}

WebKitWebView* Application::automation_web_view() {
  WebWindow* main = find_window("main");
  return main ? main->web_view() : nullptr;
}

void Application::emit_to_view(WebKitWebView* view, std::string_view event, const Json& payload) {
  for (auto& [label, window] : windows_) {
    if (window->web_view() == view) (void)window->emit(event, payload);
  }
}

Status Application::emit_to(std::string_view label, std::string_view event, const Json& payload) {
  return WindowHandle(this, std::string(label)).emit(event, payload);
}

void Application::emit_all(std::string_view event, const Json& payload) {
  run_on_main([this, event, &payload] {
    for (auto& [label, window] : windows_) (void)window->emit(event, payload);
  });
}

void Application::handle_window_event(WebWindow& window, WindowEvent& event) {
  if (window_event_handler_) window_event_handler_(WindowHandle(this, window.label()), event);
}

void Application::window_destroyed(const std::string& label) {
  auto it = windows_.find(label);
  if (it == windows_.end()) return;
  // Taken out of the map first, so that facilities and the handler no longer find the label, yet
  // kept alive until they have been told. A second report for the same label does nothing.
  std::unique_ptr<WebWindow> window = std::move(it->second);
  windows_.erase(it);
  window_callbacks_.erase(label);
  for (auto& facility : facilities_) facility->window_destroying(*window);
  WindowEvent event{WindowEvent::Kind::Destroyed};
  if (window_event_handler_) window_event_handler_(WindowHandle(this, label), event);
  window.reset();
}

void Application::page_load_finished(const std::string& label) {
  if (label == "main" && !main_page_loaded_) {
    main_page_loaded_ = true;
    // The flag is set and the list emptied before any load starts, so a window created meanwhile
    // loads directly instead of changing the list being walked. Windows destroyed while waiting
    // are skipped.
    for (const std::string& waiting : std::exchange(deferred_loads_, {})) {
      if (WebWindow* window = find_window(waiting)) window->load_page();
    }
  }
#ifdef VINDRA_AUTOMATION
  if (label == "main") {
    if (WebWindow* main = find_window("main")) probe_main_page_loaded(main->web_view());
  }
#endif
  auto it = window_callbacks_.find(label);
  if (it != window_callbacks_.end() && it->second.page_load_finished) {
    it->second.page_load_finished(WindowHandle(this, label));
  }
}

void Application::page_title_changed(const std::string& label, const std::string& title) {
  auto it = window_callbacks_.find(label);
  if (it != window_callbacks_.end() && it->second.title_changed) {
    it->second.title_changed(WindowHandle(this, label), title);
  }
}

void Application::handle_command(const std::string& window_label, std::string command, Json args,
                                 CommandResponder responder) {
  CommandCall call{std::move(command), std::move(args), WindowHandle(this, window_label), responder};
  if (call.command.find(':') == std::string::npos) {
    // Copied because call is moved into the dispatcher before the message needs the name. A
    // dispatcher that returns false has not answered, so the rejection here is the only reply.
    const std::string name = call.command;
    if (!dispatcher_ || !dispatcher_(std::move(call))) responder.reject("comando desconhecido: " + name);
    return;
  }
  // A built-in command only where the manifest grants it.
  if (!manifest_.permissions.allows(call.command, call.window.label())) {
    // Checked before the table lookup, so an unknown built-in name without a grant gets this
    // refusal, not the unknown-command text.
    responder.reject(refused(call.command, call.window.label()));
    return;
  }
  const CommandEntry* entry = find_command(builtin_command_table(), call.command);
  if (!entry) {
    responder.reject("comando desconhecido: " + call.command);
    return;
  }
  run_command(runtime(), *this, *entry, std::move(call));
}

}  // namespace vindra::platform
