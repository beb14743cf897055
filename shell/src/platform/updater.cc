#include "platform/updater.h"

namespace vindra::platform {

namespace {
Error not_available() { return make_error("As atualizações automáticas não estão disponíveis nesta versão."); }
}  // namespace

Status Updater::initialize(Application& app) {
  app_ = &app;
  return {};
}

Result<Json> Updater::check() { return not_available(); }
Result<Json> Updater::download(const Json&) { return not_available(); }
Result<Json> Updater::install(const Json&) { return not_available(); }
Result<Json> Updater::download_and_install(const Json&) { return not_available(); }

}  // namespace vindra::platform
