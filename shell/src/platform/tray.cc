#include "platform/tray.h"

namespace vindra::platform {

namespace {

// Used where no tray host can be reached: every icon request fails, so the
// program behaves as a plain windowed application.
class UnavailableTrayHost : public TrayHost {
 public:
  Status create_icon(TrayIconSpec) override { return make_error("no tray host is available on this desktop"); }
  bool has_icon(const std::string&) const override { return false; }
  Status set_menu(const std::string& id, std::vector<TrayMenuItem>) override {
    return make_error("no tray icon " + id);
  }
};

}  // namespace

std::unique_ptr<TrayHost> make_system_tray_host(const std::string&) {
  return std::make_unique<UnavailableTrayHost>();
}

}  // namespace vindra::platform
