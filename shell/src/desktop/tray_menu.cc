/*
 * Builds the tray icon with its localized menu and turns its events into actions on the
 * application. The item ids set in tray_menu are the link between the two halves:
 * handle_tray_menu_event compares against the same texts, so an id must be changed in both places.
 * The labels are only for display, which lets rebuild_tray_menu swap the language without touching
 * the handlers.
 */
#include "desktop/tray_menu.h"

#include "desktop/desktop_commands.h"
#include "desktop/search_window.h"
#include "platform/main_thread.h"

namespace vindra::desktop {

namespace {

// Points at string literals, which last for the whole run, so the struct can be copied and
// returned freely.
struct TrayLabels {
  const char* open;
  const char* new_note;
  const char* search;
  const char* quit;
};

TrayLabels labels_for(DesktopLocale locale) {
  switch (locale) {
    case DesktopLocale::En:
      return {"Open Vindra", "New sticky note", "Search", "Quit Vindra"};
    case DesktopLocale::Es:
      return {"Abrir Vindra", "Nueva nota adhesiva", "Buscar", "Salir de Vindra"};
    case DesktopLocale::PtBr:
      break;
  }
  return {"Abrir Vindra", "Nova nota adesiva", "Buscar", "Sair do Vindra"};
}

}  // namespace

std::vector<platform::TrayMenuItem> tray_menu(DesktopLocale locale) {
  const TrayLabels labels = labels_for(locale);
  return {
      {"tray-open", labels.open},          {"tray-new-note", labels.new_note}, {"tray-search", labels.search},
      platform::TrayMenuItem::separator(), {"tray-quit", labels.quit},
  };
}

Status create_tray(Application& app, DesktopState& state, DesktopLocale locale) {
  platform::TrayIconSpec spec;
  spec.id = kTrayIconId;
  spec.tooltip = "Vindra";
  const platform::WindowIcon& icon = app.manifest().icon;
  // The pixels are used only when their size fits four bytes each: 32 by 32 needs 4096. The cast
  // comes first so that the product is computed in size_t and not in int.
  if (icon.width > 0 && icon.height > 0 && icon.rgba.size() == static_cast<size_t>(icon.width) * icon.height * 4) {
    spec.icon_width = icon.width;
    spec.icon_height = icon.height;
    spec.icon_rgba = icon.rgba;
  }
  spec.menu = tray_menu(locale);
  // Both callbacks keep references, so the application and the state must outlive the icon.
  spec.on_menu_item = [&app, &state](const std::string& item_id) { handle_tray_menu_event(app, state, item_id); };
  spec.on_click = [&app](const platform::TrayClick& click) { handle_tray_icon_event(app, click); };
  return platform::run_on_main([&app, &spec] { return app.tray().create_icon(std::move(spec)); });
}

void handle_tray_icon_event(Application& app, const platform::TrayClick& click) {
  using Button = platform::TrayClick::Button;
  using Phase = platform::TrayClick::Phase;
  // Acts on release, not on press; a double click counts too. Other buttons do nothing here.
  if (click.button == Button::Left && (click.phase == Phase::Up || click.phase == Phase::Double)) show_main(app);
}

void handle_tray_menu_event(Application& app, DesktopState& state, const std::string& item_id) {
  if (item_id == "tray-open") {
    show_main(app);
  } else if (item_id == "tray-new-note") {
    // The main window is brought up first, as the event sent next is addressed to it and its page
    // is what creates the note.
    show_main(app);
    (void)app.emit_to("main", "desktop:create-sticky-note", nullptr);
  } else if (item_id == "tray-search") {
    show_search(app, state);
  } else if (item_id == "tray-quit") {
    quit_after_saving(app, state);
  }
}

void rebuild_tray_menu(Application& app, DesktopState& state) {
  platform::run_on_main([&app, &state] {
    platform::TrayHost& tray = app.tray();
    // Start-up goes on without a tray when creating it fails, so a language change may find no
    // icon to update.
    if (!tray.has_icon(kTrayIconId)) return;
    (void)tray.set_menu(kTrayIconId, tray_menu(state.current_locale()));
  });
}

}  // namespace vindra::desktop
