#pragma once
// The always-on-top search window that the search shortcut toggles.

#include "desktop/desktop_state.h"
#include "platform/application.h"
#include "platform/result.h"

namespace vindra::desktop {

inline constexpr const char* kSearchWindowLabel = "desktop-search";

// Builds the hidden search window; fails when the shell cannot create it
// (among others when "desktop-search" already exists).
Result<platform::WindowHandle> create_search_window(platform::Application& app);

// Reveals the search window, or has it created on a worker thread.
void show_search(platform::Application& app, DesktopState& state);

}  // namespace vindra::desktop
