#pragma once
// Signed self-update: the feed, the download, the minisign check, the install.

#include <memory>
#include <string>

#include "platform/facility.h"
#include "platform/json.h"
#include "platform/result.h"

namespace vindra::platform {

class UpdateService;

class Updater : public Facility {
 public:
  Updater();
  ~Updater() override;

  std::string_view name() const override { return "updater"; }
  Status initialize(Application& app) override;
  void application_exiting() override;

  // Built-in commands; each answers a JSON value or an error text. Blocking:
  // run them on the runtime's blocking pool.
  Result<Json> check();
  Result<Json> download();
  Result<Json> install();
  Result<Json> download_and_install();

 private:
  Application* app_ = nullptr;
  std::unique_ptr<UpdateService> service_;
};

}  // namespace vindra::platform
