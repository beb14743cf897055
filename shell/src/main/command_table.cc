/*
 * Connects commands called by pages to the functions that carry them out. dispatch_command looks
 * the name up in the command table and hands the entry with its call to run_command. The functions
 * in `commands` share one shape: application, calling window and, where needed, typed arguments.
 * They fetch the desktop or auth state, forward to that module and return its JSON or error, so
 * the behaviour itself belongs in those modules.
 */
#include "main/command_table.h"

#include "auth/auth_commands.h"
#include "auth/auth_state.h"
#include "desktop/desktop_commands.h"

namespace vindra::app {

using platform::Application;
using platform::WindowHandle;

namespace {

// Dereferenced without a test: both states must be registered with the application before a
// command that uses them runs.
desktop::DesktopState& desktop_state(Application& app) { return *app.state<desktop::DesktopState>(); }
auth::AuthState& auth_state(Application& app) { return *app.state<auth::AuthState>(); }

// The answer of commands that have nothing to report: a successful JSON null, distinct from an
// error.
Result<Json> null_answer() { return Json(nullptr); }

}  // namespace

bool dispatch_command(Application& app, platform::CommandCall call) {
  // The lookup comes before the move below, because the name it reads is part of the call. An
  // unknown name returns false with nothing run, leaving the answer to the caller.
  const CommandEntry* entry = platform::find_command(command_table(), call.command);
  if (!entry) return false;
  platform::run_command(app.runtime(), app, *entry, std::move(call));
  return true;
}

namespace commands {

Result<Json> open_sticky_note(Application& app, const WindowHandle&, const OpenStickyNoteArguments& arguments) {
  return desktop::open_sticky_note(app, desktop_state(app), arguments.workspace_id, arguments.document_id);
}

Result<Json> set_sticky_note_pinned(Application& app, const WindowHandle& caller,
                                    const SetStickyNotePinnedArguments& arguments) {
  // The caller's window says which note is meant, so a page gives only the flag and can pin no
  // note but its own.
  return desktop::set_sticky_note_pinned(app, desktop_state(app), caller, arguments.pinned);
}

// Needs neither application nor state here: the desktop function gets both from the calling
// window.
Result<Json> close_sticky_note(Application&, const WindowHandle& caller) { return desktop::close_sticky_note(caller); }

Result<Json> sync_desktop_locale(Application& app, const WindowHandle&, const SyncDesktopLocaleArguments& arguments) {
  return desktop::sync_desktop_locale(app, desktop_state(app), arguments.locale);
}

Result<Json> show_desktop_search(Application& app, const WindowHandle&) {
  return desktop::show_desktop_search(app, desktop_state(app));
}

Result<Json> hide_desktop_search(Application& app, const WindowHandle&) {
  desktop::hide_desktop_search(app);
  return null_answer();
}

Result<Json> get_desktop_settings(Application& app, const WindowHandle&) {
  // Autostart is queried from the application at each call and passed in beside the state, from
  // which the other settings are taken.
  const bool autostart = desktop::autostart_enabled(app);
  return desktop::settings_from_state(desktop_state(app), autostart);
}

Result<Json> set_desktop_autostart(Application& app, const WindowHandle&,
                                   const SetDesktopAutostartArguments& arguments) {
  return desktop::set_desktop_autostart(app, desktop_state(app), arguments.enabled);
}

Result<Json> set_search_shortcut(Application& app, const WindowHandle&, const SetSearchShortcutArguments& arguments) {
  return desktop::set_search_shortcut(app, desktop_state(app), arguments.accelerator);
}

Result<Json> open_desktop_document(Application& app, const WindowHandle&,
                                   const OpenDesktopDocumentArguments& arguments) {
  // The braces build one value from both identifiers; their order, workspace before document, must
  // match its fields.
  return desktop::open_desktop_document(app, desktop_state(app), {arguments.workspace_id, arguments.document_id});
}

Result<Json> take_pending_desktop_document(Application& app, const WindowHandle&) {
  return desktop::take_pending_desktop_document(desktop_state(app));
}

Result<Json> clear_pending_desktop_document(Application& app, const WindowHandle&) {
  desktop::clear_pending_desktop_document(desktop_state(app));
  return null_answer();
}

Result<Json> quit_program(Application& app, const WindowHandle&) {
  desktop::quit_after_saving(app, desktop_state(app));
  return null_answer();
}

// Unlike quit_program, this passes the calling window on, so the desktop module can tell which one
// reported ready.
Result<Json> ready_to_quit(Application& app, const WindowHandle& caller) {
  desktop::ready_to_quit(app, desktop_state(app), caller);
  return null_answer();
}

Result<Json> desktop_auth_session(Application& app, const WindowHandle&) {
  return auth::desktop_auth_session(auth_state(app));
}

Result<Json> desktop_auth_login(Application& app, const WindowHandle&) {
  // Only a successful login brings the main window forward. A failure is returned as it came,
  // without changing which window is in front.
  Result<Json> session = auth::desktop_auth_login(app, auth_state(app));
  // The person finished in the browser: the program comes back to the front.
  if (session) desktop::show_main(app);
  return session;
}

Result<Json> desktop_auth_logout(Application& app, const WindowHandle&) {
  return auth::desktop_auth_logout(auth_state(app));
}

Result<Json> desktop_auth_access_token(Application& app, const WindowHandle&) {
  return auth::desktop_auth_access_token(auth_state(app));
}

Result<Json> desktop_auth_refresh(Application& app, const WindowHandle&) {
  return auth::desktop_auth_refresh(auth_state(app));
}

}  // namespace commands
}  // namespace vindra::app
