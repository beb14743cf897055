// Start-up of the desktop integration, run once by the start-up hook.

#include <cstdio>

#include "desktop/desktop_commands.h"
#include "desktop/search_window.h"
#include "desktop/settings.h"
#include "desktop/sticky_notes.h"
#include "desktop/tray_menu.h"
#include "platform/global_shortcuts.h"

namespace vindra::desktop {

Status initialize(Application& app, DesktopState& state) {
  const SettingsFile settings = SettingsFile::of(app, state);
  // Without the facility the pointer is null and registrations come back as errors, so loading the
  // settings needs no check of its own.
  FacilityShortcuts shortcuts(app.facility<platform::GlobalShortcuts>());
  load_desktop_settings(settings, shortcuts, state);

  if (Result<WindowHandle> search = create_search_window(app); !search) {
    std::fprintf(stderr, "Could not create the Vindra search window: %s\n", search.error().c_str());
  }

  if (Status tray = create_tray(app, state, state.current_locale()); !tray) {
    std::fprintf(stderr, "Could not create the Vindra tray icon: %s\n", tray.error().c_str());
  }

  // Reached whatever happened above: a search window or tray that could not be created is printed
  // to stderr and does not stop start-up.
  return {};
}

void restore_sticky_notes(Application& app, DesktopState& state) {
  const DesktopLocale locale = state.current_locale();
  // records() hands out its own vector, so the loop does not depend on the temporary list it came
  // from.
  for (const StickyNoteRecord& record : read_sticky_notes(SettingsFile::of(app, state)).records()) {
    // A closed note keeps its stored entry and just gets no window.
    if (!record.open) continue;
    // One failing note is logged and the loop goes on to the next.
    if (Result<WindowHandle> window = create_sticky_window(app, record, locale); !window) {
      std::fprintf(stderr, "Could not restore the sticky note %s: %s\n", record.document_id.c_str(),
                   window.error().c_str());
    }
  }
}

}  // namespace vindra::desktop
