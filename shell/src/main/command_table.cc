#include "main/command_table.h"

#include <array>

#include "auth/auth_commands.h"
#include "auth/auth_state.h"
#include "desktop/desktop_commands.h"

namespace vindra::app {

using platform::Application;
using platform::WindowHandle;

namespace {

desktop::DesktopState& desktop_state(Application& app) { return *app.state<desktop::DesktopState>(); }
auth::AuthState& auth_state(Application& app) { return *app.state<auth::AuthState>(); }

Result<Json> null_answer() { return Json(nullptr); }

const std::array<CommandEntry, 17>& entries() {
  static const std::array<CommandEntry, 17> table{{
      {"open_sticky_note", Placement::Async,
       [](Application& app, const Json& args, const WindowHandle&) -> Result<Json> {
         auto workspace = string_argument(args, "workspaceId", "open_sticky_note");
         if (!workspace) return make_error(workspace.error());
         auto document = string_argument(args, "documentId", "open_sticky_note");
         if (!document) return make_error(document.error());
         return desktop::open_sticky_note(app, desktop_state(app), *workspace, *document);
       }},
      {"set_sticky_note_pinned", Placement::Async,
       [](Application& app, const Json& args, const WindowHandle& caller) -> Result<Json> {
         auto pinned = bool_argument(args, "pinned", "set_sticky_note_pinned");
         if (!pinned) return make_error(pinned.error());
         return desktop::set_sticky_note_pinned(app, desktop_state(app), caller, *pinned);
       }},
      {"close_sticky_note", Placement::Sync,
       [](Application&, const Json&, const WindowHandle& caller) -> Result<Json> {
         return desktop::close_sticky_note(caller);
       }},
      {"sync_desktop_locale", Placement::Async,
       [](Application& app, const Json& args, const WindowHandle&) -> Result<Json> {
         auto locale = string_argument(args, "locale", "sync_desktop_locale");
         if (!locale) return make_error(locale.error());
         return desktop::sync_desktop_locale(app, desktop_state(app), *locale);
       }},
      {"show_desktop_search", Placement::Async,
       [](Application& app, const Json&, const WindowHandle&) -> Result<Json> {
         return desktop::show_desktop_search(app, desktop_state(app));
       }},
      {"hide_desktop_search", Placement::Sync,
       [](Application& app, const Json&, const WindowHandle&) -> Result<Json> {
         desktop::hide_desktop_search(app);
         return null_answer();
       }},
      {"get_desktop_settings", Placement::Sync,
       [](Application& app, const Json&, const WindowHandle&) -> Result<Json> {
         const bool autostart = desktop::autostart_enabled(app);
         return desktop::settings_from_state(desktop_state(app), autostart);
       }},
      {"set_desktop_autostart", Placement::Async,
       [](Application& app, const Json& args, const WindowHandle&) -> Result<Json> {
         auto enabled = bool_argument(args, "enabled", "set_desktop_autostart");
         if (!enabled) return make_error(enabled.error());
         return desktop::set_desktop_autostart(app, desktop_state(app), *enabled);
       }},
      {"set_search_shortcut", Placement::Async,
       [](Application& app, const Json& args, const WindowHandle&) -> Result<Json> {
         auto accelerator = optional_string_argument(args, "accelerator", "set_search_shortcut");
         if (!accelerator) return make_error(accelerator.error());
         return desktop::set_search_shortcut(app, desktop_state(app), *accelerator);
       }},
      {"open_desktop_document", Placement::Sync,
       [](Application& app, const Json& args, const WindowHandle&) -> Result<Json> {
         auto workspace = string_argument(args, "workspaceId", "open_desktop_document");
         if (!workspace) return make_error(workspace.error());
         auto document = string_argument(args, "documentId", "open_desktop_document");
         if (!document) return make_error(document.error());
         return desktop::open_desktop_document(app, desktop_state(app), {*workspace, *document});
       }},
      {"take_pending_desktop_document", Placement::Sync,
       [](Application& app, const Json&, const WindowHandle&) -> Result<Json> {
         return desktop::take_pending_desktop_document(desktop_state(app));
       }},
      {"clear_pending_desktop_document", Placement::Sync,
       [](Application& app, const Json&, const WindowHandle&) -> Result<Json> {
         desktop::clear_pending_desktop_document(desktop_state(app));
         return null_answer();
       }},
      {"desktop_auth_session", Placement::Async,
       [](Application& app, const Json&, const WindowHandle&) { return auth::desktop_auth_session(auth_state(app)); }},
      {"desktop_auth_login", Placement::Async,
       [](Application& app, const Json&, const WindowHandle&) {
         Result<Json> session = auth::desktop_auth_login(app, auth_state(app));
         // The person finished in the browser: the program comes back to the front.
         if (session) desktop::show_main(app);
         return session;
       }},
      {"desktop_auth_logout", Placement::Async,
       [](Application& app, const Json&, const WindowHandle&) { return auth::desktop_auth_logout(auth_state(app)); }},
      {"desktop_auth_access_token", Placement::Async,
       [](Application& app, const Json&, const WindowHandle&) {
         return auth::desktop_auth_access_token(auth_state(app));
       }},
      {"desktop_auth_refresh", Placement::Async,
       [](Application& app, const Json&, const WindowHandle&) { return auth::desktop_auth_refresh(auth_state(app)); }},
  }};
  return table;
}

void answer(const platform::CommandResponder& responder, Result<Json> result) {
  if (result) responder.resolve(*result);
  else responder.reject(result.error());
}

}  // namespace

std::span<const CommandEntry> command_table() { return entries(); }

bool dispatch_command(Application& app, platform::CommandCall call) {
  const CommandEntry* entry = nullptr;
  for (const CommandEntry& candidate : entries()) {
    if (candidate.name == call.command) entry = &candidate;
  }
  if (!entry) return false;
  if (entry->placement == Placement::Sync) {
    answer(call.responder, entry->body(app, call.args, call.window));
  } else {
    app.runtime().spawn([&app, entry, call = std::move(call)] {
      answer(call.responder, entry->body(app, call.args, call.window));
    });
  }
  return true;
}

}  // namespace vindra::app
