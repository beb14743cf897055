/*
 * Reads and changes single keys of the desktop settings file, opening the store anew for each
 * operation. write is an update that ignores the current value, so both run under the same file
 * lock, while read takes none.
 */
#include "desktop/settings_file.h"

#include <cstdio>

#include "desktop/desktop_state.h"
#include "platform/application.h"

namespace vindra::desktop {

SettingsFile SettingsFile::of(platform::Application& app, DesktopState& state) {
  return SettingsFile(app.facility<platform::KeyValueStoreFacility>(), state.settings_file_mutex);
}

Result<std::shared_ptr<platform::KeyValueStore>> SettingsFile::open() const {
  if (!facility_) return make_error("the key-value store is not available");
  return facility_->store(kSettingsFileName);
}

std::optional<Json> SettingsFile::read(const std::string& key) const {
  auto store = open();
  if (!store) return std::nullopt;
  return (*store)->get(key);
}

Status SettingsFile::update(const std::string& key, const Change& change) const {
  // Held until the save is done. The mutex is not recursive, so a change function must not call
  // update or write itself.
  std::lock_guard lock(file_mutex_);
  auto store = open();
  // A store that cannot be opened reads as empty; the change still decides
  // whether there was something to write.
  std::optional<Json> value = change(store ? (*store)->get(key) : std::nullopt);
  // Checked before the store's error, so a change with nothing to write succeeds even when the
  // store can't be opened.
  if (!value) return {};
  if (!store) return make_error(store.error());
  (*store)->set(key, std::move(*value));
  return (*store)->save();
}

void report_unsaved_settings(platform::Application& app, const std::string& what, const Status& saved) {
  if (saved) return;
  std::fprintf(stderr, "Could not save the Vindra %s: %s\n", what.c_str(), saved.error().c_str());
  (void)app.emit_to("main", kSettingsNotSaved, nullptr);
}

Status SettingsFile::write(const std::string& key, Json value) const {
  // Moving out of the captured value works because update calls the function once, before it
  // returns.
  return update(key, [&value](const std::optional<Json>&) -> std::optional<Json> { return std::move(value); });
}

}  // namespace vindra::desktop
