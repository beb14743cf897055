#pragma once
// The desktop integration as the shell calls it: start-up, the search window,
// quitting, and the bodies of the desktop commands.

#include <optional>
#include <string>
#include <vector>

#include "desktop/desktop_state.h"
#include "platform/application.h"
#include "platform/json.h"
#include "platform/result.h"

namespace vindra::desktop {

using platform::Application;
using platform::WindowHandle;

// True when one of the process arguments is exactly "--autostart".
bool started_by_autostart(const std::vector<std::string>& args);

// Start-up of the subsystem, run once by the start-up hook on the main thread.
Status initialize(Application& app, DesktopState& state);

// Opens again the sticky notes left open, each failure reported on standard
// error; run once the main window is shown, so that the notes come above it.
void restore_sticky_notes(Application& app, DesktopState& state);

// Shows, unminimizes and focuses "main", ignoring failures.
void show_main(Application& app);

// The search window.
void open_search_in_background(Application& app, DesktopState& state);
void reveal_search(Application& app, const WindowHandle& window);

// Settings.
bool autostart_enabled(Application& app);
Json settings_from_state(DesktopState& state, bool autostart);
Result<Json> sync_desktop_locale(Application& app, DesktopState& state, const std::string& locale);
Result<Json> set_desktop_autostart(Application& app, DesktopState& state, bool enabled);
Result<Json> set_search_shortcut(Application& app, DesktopState& state, std::optional<std::string> accelerator);

// Search window and document hand-over.
Result<Json> show_desktop_search(Application& app, DesktopState& state);
void hide_desktop_search(Application& app);
Result<Json> open_desktop_document(Application& app, DesktopState& state, OpenDocumentTarget target);
Json take_pending_desktop_document(DesktopState& state);
void clear_pending_desktop_document(DesktopState& state);

// Sticky notes.
Result<Json> open_sticky_note(Application& app, DesktopState& state, const std::string& workspace_id,
                              const std::string& document_id);
Result<Json> set_sticky_note_pinned(Application& app, DesktopState& state, const WindowHandle& caller, bool pinned);
Result<Json> close_sticky_note(const WindowHandle& caller);
// A close request on a note's window (main thread): offered to its page, which
// saves and then calls close_sticky_note; repeated once the page has left the
// first request unanswered for two seconds, it closes the note at once.
void request_sticky_close(DesktopState& state, const WindowHandle& window);
// The payload of a request that a page saves before it goes: { "keys": the key
// releases its window has handed it so far } (see
// WindowHandle::key_releases_delivered), so that the page saves only once
// those keys, and what they typed, have reached it.
Json input_mark(const WindowHandle& window);
// Ending the program: the main and search windows hide at once, the main
// window's and the notes' pages are sent "desktop:quit-requested", and the
// process ends once each has answered with ready_to_quit, or after
// ProgramQuit::kPatience. A request while a quit is under way changes nothing.
void quit_after_saving(Application& app, DesktopState& state);
// The calling page has saved what it held for the quit under way.
void ready_to_quit(Application& app, DesktopState& state, const WindowHandle& caller);
// Any window destroyed (main thread): a note's pending close request is over.
void sticky_window_destroyed(DesktopState& state, const std::string& label);

}  // namespace vindra::desktop
