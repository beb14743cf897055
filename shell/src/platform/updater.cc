#include "platform/updater.h"

#include <cstdlib>

#include "platform/application.h"
#include "platform/process_control.h"
#include "platform/update_install.h"
#include "platform/update_service.h"

namespace vindra::platform {

namespace {

Error not_initialized() { return make_error("O atualizador não foi iniciado."); }

// Test builds may trust another key and ask another feed, so tests never need
// the release key's secret half. Release builds read only the manifest.
void apply_test_overrides(UpdateConfig& config) {
#ifdef VINDRA_AUTOMATION
  if (const char* key = std::getenv("VINDRA_UPDATER_PUBKEY"); key && *key) config.public_key = key;
  if (const char* endpoint = std::getenv("VINDRA_UPDATER_ENDPOINT"); endpoint && *endpoint) {
    config.endpoints = {endpoint};
  }
#else
  (void)config;
#endif
}

}  // namespace

Updater::Updater() = default;
Updater::~Updater() = default;

Status Updater::initialize(Application& app) {
  app_ = &app;
  const ApplicationManifest& manifest = app.manifest();
  auto executable = current_executable_path();
  if (!executable) return make_error("could not resolve the running executable: " + executable.error());
  UpdateConfig config;
  config.active = manifest.updater.active;
  config.endpoints = manifest.updater.endpoints;
  config.public_key = manifest.updater.public_key;
  config.target = UpdateTarget::running(manifest.version);
  config.executable = std::move(*executable);
  // A download under way when the process was killed is of no use now.
  remove_stale_packages(config.executable);
  apply_test_overrides(config);
  service_ = std::make_unique<UpdateService>(std::move(config));
  return {};
}

void Updater::application_exiting() {
  if (service_) service_->stop();
}

Result<Json> Updater::check() {
  if (!service_) return not_initialized();
  return service_->check();
}

// install uses what the last download kept.
Result<Json> Updater::download() {
  if (!service_) return not_initialized();
  return service_->download();
}

Result<Json> Updater::install() {
  if (!service_) return not_initialized();
  return service_->install();
}

Result<Json> Updater::download_and_install() {
  if (!service_) return not_initialized();
  return service_->download_and_install();
}

}  // namespace vindra::platform
