#pragma once
// The command bridge of one web view: page calls arrive as script messages
// with a reply, are checked, and go to the window's host; events go back to
// the page as arguments of a fixed function call.

#include <webkit2/webkit2.h>

#include <memory>
#include <string>
#include <string_view>

#include "platform/gobject.h"
#include "platform/json.h"
#include "platform/result.h"

namespace vindra::platform {

class WindowHost;

// The page-side scripts, compiled in: the page's interface (bridge.js) and
// its channel to the program (bridge_channel.js).
extern const std::string_view kBridgeScript;
extern const std::string_view kBridgeChannelScript;

// The name the channel posts to, window.webkit.messageHandlers.vindra, in the
// script world of that name: the page's own scripts, in the page's world, cannot
// reach it, and so can post the program nothing but the texts of the page's
// interface.
inline constexpr const char* kBridgeHandlerName = "vindra";
inline constexpr const char* kBridgeWorldName = "vindra-bridge";

// A parsed page message: {"cmd": string, "args": object (optional)}.
struct BridgeMessage {
  std::string command;
  Json args;
};
Result<BridgeMessage> parse_bridge_message(std::string_view text);

// The reply body pages receive: {"ok":true,"value":...} or {"ok":false,"error":"..."}.
std::string bridge_reply(bool ok, const std::string& payload);

class Bridge {
 public:
  Bridge(WindowHost& host, std::string label, WebKitUserContentManager* manager);
  ~Bridge();
  Bridge(const Bridge&) = delete;
  Bridge& operator=(const Bridge&) = delete;

  void attach(WebKitWebView* web_view) { web_view_ = web_view; }
  // The page's web content process ended: replies still owed to that page
  // are dropped instead of sent. Main thread only.
  void page_ended() { ++*page_generation_; }

  // Sends an event to the page. Fails when the page cannot take it.
  Status deliver(std::string_view event, const Json& payload);

 private:
  static gboolean on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                             gpointer self);
  bool from_app_origin() const;

  WindowHost& host_;
  std::string label_;
  // Counts the page's ended processes; shared with the replies under way,
  // which may outlive the bridge.
  std::shared_ptr<unsigned> page_generation_ = std::make_shared<unsigned>(0);
  GRef<WebKitUserContentManager> manager_;
  WebKitWebView* web_view_ = nullptr;
  SignalConnection message_signal_;
};

}  // namespace vindra::platform
