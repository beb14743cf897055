#pragma once
// The desktop settings file "desktop-settings.json", reached through the
// key-value store facility. Every change goes through `update`, which holds
// the state's file lock across reading, changing and saving.

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/json.h"
#include "platform/kv_store.h"
#include "platform/result.h"

namespace vindra::platform {
class Application;
}

namespace vindra::desktop {

struct DesktopState;

inline constexpr const char* kSettingsFileName = "desktop-settings.json";

// Where a command answers no error for a change it could not save, the main
// window's page is told with this event, so the person learns it is gone at
// the next start; the reason goes to standard error.
inline constexpr const char* kSettingsNotSaved = "desktop:settings-not-saved";
void report_unsaved_settings(platform::Application& app, const std::string& what, const Status& saved);

class SettingsFile {
 public:
  SettingsFile(platform::KeyValueStoreFacility* facility, std::mutex& file_mutex)
      : facility_(facility), file_mutex_(file_mutex) {}
  static SettingsFile of(platform::Application& app, DesktopState& state);

  // The store, asked for afresh each time; fails when it cannot be opened.
  Result<std::shared_ptr<platform::KeyValueStore>> open() const;
  // A key's value; nothing when it is missing or the store cannot be opened.
  std::optional<Json> read(const std::string& key) const;

  // Reads `key`, lets `change` compute its new value from the current one
  // (nothing: leave the file alone) and saves. Serialised with every other
  // update. A store that cannot be opened reads as empty. Fails with the
  // store's text when there was something to write and it could not be.
  using Change = std::function<std::optional<Json>(const std::optional<Json>& current)>;
  Status update(const std::string& key, const Change& change) const;
  Status write(const std::string& key, Json value) const;

 private:
  platform::KeyValueStoreFacility* facility_;
  std::mutex& file_mutex_;
};

}  // namespace vindra::desktop
