#pragma once
// What the shell's windows and their parts (each window's web view and
// bridge, the web context they share, handles to them) ask of the one that
// holds them. They reach their holder only through this; the application
// implements it. Main thread only.

#include <webkit2/webkit2.h>

#include <optional>
#include <string>
#include <string_view>

#include "platform/command_responder.h"
#include "platform/file_chooser.h"
#include "platform/json.h"
#include "platform/manifest.h"

namespace vindra::platform {

class WebWindow;

struct WindowEvent {
  enum class Kind { CloseRequested, Destroyed, Focused, Unfocused };
  Kind kind;
  // For CloseRequested: set to keep the window open.
  bool prevent_close = false;
};

class WindowHost {
 public:
  virtual ~WindowHost() = default;

  virtual const ApplicationManifest& manifest() const = 0;
  virtual WebWindow* find_window(std::string_view label) = 0;

  // From a window.
  virtual void handle_window_event(WebWindow& window, WindowEvent& event) = 0;
  // The window is to go: the host drops it (destroying it) and tells who watches.
  virtual void window_destroyed(const std::string& label) = 0;
  virtual void page_load_finished(const std::string& label) = 0;
  virtual void page_title_changed(const std::string& label, const std::string& title) = 0;
  // Titles for the chooser of a page's file input; none leaves the web view's own chooser.
  virtual std::optional<FileChooserTexts> file_chooser_texts() const = 0;

  // From a window's bridge: a page's call of `command`, answered through `responder`.
  virtual void handle_command(const std::string& window_label, std::string command, Json args,
                              CommandResponder responder) = 0;

  // From the web context: the view an automation session drives, or null.
  virtual WebKitWebView* automation_web_view() = 0;
  // From the web context: sends an event to the page shown in `view`, if a window shows it.
  virtual void emit_to_view(WebKitWebView* view, std::string_view event, const Json& payload) = 0;
};

}  // namespace vindra::platform
