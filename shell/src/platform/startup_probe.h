#pragma once
// What the start-up benchmark watches in test builds started with
// VINDRA_STARTUP_PROBE set: a line on standard error when "main" has loaded
// its first page ("page-load-finished"), and one when it first shows a screen
// a person can use: the button of its sign-in screen taking the focus
// ("sign-in-interactive") or, with a restored session, the workspace list
// drawn ("workspace-list-drawn"), each once the window has painted the frame
// that shows it.

#include <webkit2/webkit2.h>

namespace vindra::platform {

// Called whenever "main" finished loading a page: reports the load once per run,
// and asks the page for its first usable screen until one is reported.
void probe_main_page_loaded(WebKitWebView* main_view);

}  // namespace vindra::platform
