#pragma once
// What the start-up benchmark watches in test builds started with
// VINDRA_STARTUP_PROBE set: a line on standard error when "main" has loaded
// its first page ("page-load-finished") and one when the button of its
// sign-in screen can take the focus ("sign-in-interactive").

#include <webkit2/webkit2.h>

namespace vindra::platform {

// Called when "main" finished loading a page; reports once per run.
void probe_main_page_loaded(WebKitWebView* main_view);

}  // namespace vindra::platform
