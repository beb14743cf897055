#pragma once
// The language and the search shortcut as kept in the settings file, and
// their registration with the global-shortcut facility.

#include <optional>
#include <string>

#include "desktop/desktop_state.h"
#include "desktop/settings_file.h"
#include "desktop/shortcut_registrar.h"
#include "platform/result.h"

namespace vindra::desktop {

inline constexpr const char* kDefaultSearchShortcut = "CommandOrControl+Shift+Space";

// Start-up: the stored language, then the stored accelerator (the default
// when the key or the file is missing) and its registration; a refused
// registration becomes the shortcut issue.
void load_desktop_settings(const SettingsFile& settings, ShortcutRegistrar& shortcuts, DesktopState& state);

// Changes the search shortcut: the new accelerator is registered before the
// old one is unregistered; a refused registration keeps the old one and
// records the issue. Fails only with the store's text when the change cannot
// be saved (the state and the registration stay in force).
Status apply_search_shortcut(const SettingsFile& settings, ShortcutRegistrar& shortcuts, DesktopState& state,
                             std::optional<std::string> accelerator);

}  // namespace vindra::desktop
