// The process entry: registers the shell's facilities and the managed state,
// installs the command dispatcher, the start-up hook and the close policy,
// builds the manifest on a thread with a large stack, then runs the loop.

#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

#include "auth/auth_commands.h"
#include "auth/auth_state.h"
#include "desktop/desktop_state.h"
#include "desktop/file_chooser_texts.h"
#include "main/application_manifest.h"
#include "main/command_table.h"
#include "main/window_policy.h"
#include "platform/application.h"
#include "platform/autostart.h"
#include "platform/global_shortcuts.h"
#include "platform/kv_store.h"
#include "platform/process_control.h"
#include "platform/updater.h"
#include "platform/url_opener.h"
#include "platform/window_state.h"

namespace {

using namespace vindra;

constexpr size_t kManifestStackSize = 8 * 1024 * 1024;

struct ManifestJob {
  platform::EmbeddedAssetTable assets;
  std::optional<platform::ApplicationManifest> manifest;
};

void* build_manifest_thread(void* job_ptr) {
  auto* job = static_cast<ManifestJob*>(job_ptr);
  job->manifest = app::build_application_manifest(job->assets);
  return nullptr;
}

// Builds the manifest on its own thread with an 8 MiB stack and waits for it.
platform::ApplicationManifest build_manifest_on_large_stack() {
  ManifestJob job{app::embedded_asset_table(), std::nullopt};
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, kManifestStackSize);
  pthread_t thread;
  int error = pthread_create(&thread, &attributes, &build_manifest_thread, &job);
  pthread_attr_destroy(&attributes);
  if (error != 0) {
    std::fprintf(stderr, "unable to create thread with 8MiB stack: %s\n", std::strerror(error));
    std::abort();
  }
  pthread_join(thread, nullptr);
  if (!job.manifest) {
    std::fprintf(stderr, "the generated application context failed during creation\n");
    std::exit(101);
  }
  return std::move(*job.manifest);
}

[[noreturn]] void fail_to_start(const std::string& error) {
  std::fprintf(stderr, "failed to start Vindra Desktop: %s\n", error.c_str());
  std::exit(101);
}

}  // namespace

int main(int argc, char** argv) {
  platform::Application application(argc, argv);
  platform::Application* app = &application;

  // Facilities, initialised in this order when the application is built.
  application.register_facility(
      std::make_unique<platform::Autostart>("Vindra", std::vector<std::string>{"--autostart"}));
  application.register_facility(std::make_unique<platform::KeyValueStoreFacility>());
  application.register_facility(std::make_unique<platform::UrlOpener>());
  application.register_facility(std::make_unique<platform::ProcessControl>());
  application.register_facility(std::make_unique<platform::Updater>());
  application.register_facility(std::make_unique<platform::WindowStatePersistence>(
      std::set<std::string>{"main", "desktop-search"}, ".window-state.json"));
  application.register_facility(std::make_unique<platform::GlobalShortcuts>(
      [app](const std::string&, platform::ShortcutState state) { app::handle_search_shortcut(*app, state); }));

  // Managed state.
  application.manage(std::make_shared<desktop::DesktopState>());
  application.manage(auth::make_auth_state());

  application.set_command_dispatcher(
      [app](platform::CommandCall call) { return app::dispatch_command(*app, std::move(call)); });
  application.set_setup_hook([](platform::Application& a) { return app::setup_app(a); });
  application.set_window_event_handler([app](const platform::WindowHandle& window, platform::WindowEvent& event) {
    app::handle_window_event(*app, window, event);
  });
  application.set_file_chooser_texts(
      [app] { return desktop::file_chooser_texts(app->state<desktop::DesktopState>()->current_locale()); });

  platform::ApplicationManifest manifest = build_manifest_on_large_stack();

  if (Status built = application.build(std::move(manifest)); !built) fail_to_start(built.error());
  // The sign-in needs the built application's identity and runtime before
  // any page can call it.
  auth::configure_auth_state(*application.state<auth::AuthState>(), application);
  Result<int> exit_code = application.run();
  // A sign-in still waiting for the browser must not hold the exit.
  auth::shut_down_auth_state(*application.state<auth::AuthState>());
  if (!exit_code) fail_to_start(exit_code.error());
  return *exit_code;
}
