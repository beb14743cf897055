/*
 * Keeps the language, the search shortcut and the autostart switch in step between DesktopState,
 * the settings file and the platform. Start-up loads the file into the state and registers the
 * accelerator. Later changes alter the state first and then save, so a failed save leaves the new
 * value in force for this run.
 */
#include "desktop/settings.h"

#include <cstdio>

#include "desktop/desktop_commands.h"
#include "desktop/tray_menu.h"
#include "platform/autostart.h"
#include "platform/global_shortcuts.h"

namespace vindra::desktop {

namespace {

Status commit_search_shortcut(const SettingsFile& settings, DesktopState& state,
                              const std::optional<std::string>& accelerator) {
  state.set_shortcut(accelerator);
  state.set_issue(std::nullopt);
  // Turning the shortcut off is stored as an explicit null, which load_desktop_settings tells
  // apart from a missing key.
  return settings.write("searchShortcut", accelerator ? Json(*accelerator) : Json(nullptr));
}

}  // namespace

void load_desktop_settings(const SettingsFile& settings, ShortcutRegistrar& shortcuts, DesktopState& state) {
  std::optional<Json> locale = settings.read("locale");
  {
    std::lock_guard lock(state.locale_mutex);
    state.locale = locale && locale->is_string() ? locale_from_text(locale->get<std::string>()) : DesktopLocale::PtBr;
  }

  std::optional<Json> stored = settings.read("searchShortcut");
  std::optional<std::string> accelerator;
  // Three cases: a missing key gives the default, a string gives that accelerator, and null or
  // another type leaves none, so a shortcut turned off stays off after a restart.
  if (!stored)
    accelerator = kDefaultSearchShortcut;
  else if (stored->is_string())
    accelerator = stored->get<std::string>();
  if (!accelerator) return;

  const bool registered = shortcuts.register_accelerator(*accelerator).ok();
  // Stored even when registration was refused, so the settings show which accelerator has the
  // issue.
  state.set_shortcut(accelerator);
  state.set_issue(registered ? std::nullopt : std::optional(ShortcutIssue::Unavailable));
}

Status apply_search_shortcut(const SettingsFile& settings, ShortcutRegistrar& shortcuts, DesktopState& state,
                             std::optional<std::string> accelerator) {
  const std::optional<std::string> old = state.current_shortcut();
  const std::optional<ShortcutIssue> issue = state.current_issue();

  if (!accelerator) {
    if (!old) {
      // With no shortcut to remove, only an issue left by an earlier refusal is cleared; the file
      // is not touched.
      if (issue) state.set_issue(std::nullopt);
      return {};
    }
    (void)shortcuts.unregister_accelerator(*old);
    return commit_search_shortcut(settings, state, std::nullopt);
  }

  // With an issue recorded, the same accelerator goes on to a new registration attempt, so
  // choosing it again works as a retry.
  if (old == accelerator && !issue) return {};

  if (Status registered = shortcuts.register_accelerator(*accelerator); !registered) {
    std::fprintf(stderr, "Could not register the Vindra search shortcut: %s\n", registered.error().c_str());
    state.set_issue(ShortcutIssue::Unavailable);
    // A refusal counts as success here: callers learn of it from "shortcutIssue", and the file
    // keeps its earlier value.
    return {};
  }
  // When a retry registers the same accelerator, unregistering the old one would remove what was
  // just registered.
  if (old && old != accelerator) (void)shortcuts.unregister_accelerator(*old);
  return commit_search_shortcut(settings, state, accelerator);
}

bool started_by_autostart(const std::vector<std::string>& args) {
  for (const auto& arg : args) {
    if (arg == "--autostart") return true;
  }
  return false;
}

bool autostart_enabled(Application& app) {
  auto* autostart = app.facility<platform::Autostart>();
  if (!autostart) return false;
  Result<bool> enabled = autostart->is_enabled();
  return enabled && *enabled;
}

Json settings_from_state(DesktopState& state, bool autostart) {
  std::optional<std::string> shortcut;
  std::optional<ShortcutIssue> issue;
  {
    // Both locks are held together, so other code that needs both must take them in this order or
    // risk a deadlock.
    std::lock_guard shortcut_lock(state.search_shortcut_mutex);
    shortcut = state.search_shortcut;
    std::lock_guard issue_lock(state.shortcut_issue_mutex);
    issue = state.shortcut_issue;
  }
  Json settings = Json::object();
  settings["searchShortcut"] = shortcut ? Json(*shortcut) : Json(nullptr);
  settings["shortcutIssue"] = issue ? Json("unavailable") : Json(nullptr);
  settings["autostartEnabled"] = autostart;
  return settings;
}

Result<Json> sync_desktop_locale(Application& app, DesktopState& state, const std::string& locale) {
  const DesktopLocale wanted = locale_from_text(locale);
  {
    std::lock_guard lock(state.locale_mutex);
    // Compared after conversion: "fr" while pt-BR is set changes nothing, so neither menu nor file
    // is touched. The lock must end with this block, because the change function below takes it
    // again through current_locale.
    if (state.locale == wanted) return Json(nullptr);
    state.locale = wanted;
  }
  // Both follow the state's latest language rather than `wanted`, so that of
  // two changes racing here the later one wins in the menu and in the file.
  rebuild_tray_menu(app, state);
  Status saved = SettingsFile::of(app, state).update("locale", [&state](const std::optional<Json>&) {
    return std::optional<Json>(std::string(locale_text(state.current_locale())));
  });
  // A failed save is reported but not returned, as the new language is already in use.
  report_unsaved_settings(app, "language", saved);
  return Json(nullptr);
}

Result<Json> set_desktop_autostart(Application& app, DesktopState& state, bool enabled) {
  auto* autostart = app.facility<platform::Autostart>();
  if (!autostart) return make_error("O início automático não está disponível neste computador.");
  Result<bool> current = autostart->is_enabled();
  if (!current) return make_error(current.error());
  if (*current != enabled) {
    Status changed = enabled ? autostart->enable() : autostart->disable();
    if (!changed) return make_error(changed.error());
  }
  // Autostart is queried again, so the answer shows what the platform now reports, not what was
  // asked for.
  return settings_from_state(state, autostart_enabled(app));
}

Result<Json> set_search_shortcut(Application& app, DesktopState& state, std::optional<std::string> accelerator) {
  FacilityShortcuts shortcuts(app.facility<platform::GlobalShortcuts>());
  Status applied = apply_search_shortcut(SettingsFile::of(app, state), shortcuts, state, std::move(accelerator));
  // Only a failed save ends up here; a refused accelerator comes back in the settings below.
  if (!applied) return make_error(applied.error());
  return settings_from_state(state, autostart_enabled(app));
}

}  // namespace vindra::desktop
