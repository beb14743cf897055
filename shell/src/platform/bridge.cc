#include "platform/bridge.h"

#include <memory>

#include "platform/app_origin.h"
#include "platform/command_responder.h"
#include "platform/main_thread.h"
#include "platform/window_host.h"

namespace vindra::platform {

namespace {

struct ReplyDeleter {
  void operator()(WebKitScriptMessageReply* reply) const { webkit_script_message_reply_unref(reply); }
};
using ReplyPtr = std::unique_ptr<WebKitScriptMessageReply, ReplyDeleter>;

// The page's reply slot until the answer is sent, and which page asked: the
// answer for a page whose process has since ended is dropped (releasing the
// reply unsent is WebKit's own path for an unanswered message). Made,
// answered and released only on the main thread, whichever thread answers or
// drops the last copy.
struct PendingReply {
  ReplyPtr reply;
  std::shared_ptr<const unsigned> page_generation;
  unsigned asked_in = 0;
};

void release_on_main(PendingReply* pending) {
  if (on_main_thread())
    delete pending;
  else
    post_to_main([pending] { delete pending; });
}

std::shared_ptr<PendingReply> hold_reply(WebKitScriptMessageReply* reply,
                                         std::shared_ptr<const unsigned> page_generation) {
  std::shared_ptr<PendingReply> pending(new PendingReply, release_on_main);
  pending->reply.reset(webkit_script_message_reply_ref(reply));
  pending->asked_in = *page_generation;
  pending->page_generation = std::move(page_generation);
  return pending;
}

// Every answer travels as the reply's message text, which the page script
// reads from the post's rejection. A script value would need a script context
// of WebKit's held until the answer, and a late answer then dropped the last
// reference of a context WebKit had already replaced, taking its VM down
// beside the new one.
void send_reply(const std::shared_ptr<PendingReply>& pending, bool ok, const std::string& payload) {
  if (*pending->page_generation != pending->asked_in) return;
  const std::string body = bridge_reply(ok, payload);
  webkit_script_message_reply_return_error_message(pending->reply.get(), body.c_str());
}

constexpr std::size_t kMaxCommandNameLength = 64;

// Runs before the page's own scripts, in the page's world when `world` is null.
void add_top_frame_script(WebKitUserContentManager* manager, std::string_view source, const char* world) {
  const std::string text(source);
  WebKitUserScript* script =
      world ? webkit_user_script_new_for_world(text.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, world, nullptr, nullptr)
            : webkit_user_script_new(text.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                     WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(manager, script);
  webkit_user_script_unref(script);
}

constexpr const char* kDeliverFunction =
    "const bridge = window.__VINDRA_BRIDGE__;"
    "if (!bridge) throw new Error('bridge not ready');"
    "bridge.deliver(event, payload);";

}  // namespace

Result<BridgeMessage> parse_bridge_message(std::string_view text) {
  // Checked on the text, before anything is built from it or walks it.
  if (text.size() > kMaxJsonBytes) return make_error("mensagem da página grande demais");
  if (json_nesting_depth(text) > kMaxJsonDepth) return make_error("mensagem da página aninhada demais");
  std::optional<Json> parsed = parse_bounded_json(text);
  if (!parsed || !parsed->is_object()) return make_error("mensagem inválida da página");
  auto cmd = parsed->find("cmd");
  if (cmd == parsed->end() || !cmd->is_string() || cmd->get_ref<const std::string&>().empty()) {
    return make_error("mensagem sem comando");
  }
  // Names are echoed in refusals; none of the program's is anywhere near this long.
  if (cmd->get_ref<const std::string&>().size() > kMaxCommandNameLength) return make_error("nome de comando inválido");
  BridgeMessage message{cmd->get<std::string>(), Json::object()};
  if (auto args = parsed->find("args"); args != parsed->end() && !args->is_null()) {
    if (!args->is_object()) return make_error("os argumentos do comando " + message.command + " não são um objeto");
    message.args = std::move(*args);
  }
  return message;
}

std::string bridge_reply(bool ok, const std::string& payload) {
  Json body = Json::object();
  body["ok"] = ok;
  if (ok) {
    body["value"] = Json::parse(payload, nullptr, false);
    if (body["value"].is_discarded()) body["value"] = nullptr;
  } else {
    body["error"] = payload;
  }
  return body.dump(-1, ' ', false, Json::error_handler_t::replace);
}

Bridge::Bridge(WindowHost& host, std::string label, WebKitUserContentManager* manager)
    : host_(host), label_(std::move(label)), manager_(GRef<WebKitUserContentManager>::retain(manager)) {
  webkit_user_content_manager_register_script_message_handler_with_reply(manager, kBridgeHandlerName, kBridgeWorldName);
  std::string signal = std::string("script-message-with-reply-received::") + kBridgeHandlerName;
  gulong id = g_signal_connect(manager, signal.c_str(), G_CALLBACK(&Bridge::on_message), this);
  message_signal_ = SignalConnection(manager, id);

  add_top_frame_script(manager, kBridgeScript, nullptr);
  add_top_frame_script(manager, kBridgeChannelScript, kBridgeWorldName);
}

Bridge::~Bridge() {
  message_signal_.disconnect();
  webkit_user_content_manager_unregister_script_message_handler_in_world(manager_.get(), kBridgeHandlerName,
                                                                         kBridgeWorldName);
}

bool Bridge::from_app_origin() const { return web_view_ && is_app_page_uri(webkit_web_view_get_uri(web_view_)); }

gboolean Bridge::on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                            gpointer self_ptr) {
  auto* self = static_cast<Bridge*>(self_ptr);
  std::shared_ptr<PendingReply> pending = hold_reply(reply, self->page_generation_);

  if (!self->from_app_origin()) {
    // Only the application's own pages may reach native code.
    send_reply(pending, false, "origem não autorizada");
    return TRUE;
  }
  if (!jsc_value_is_string(value)) {
    send_reply(pending, false, "mensagem inválida da página");
    return TRUE;
  }
  std::string text = take_string(jsc_value_to_string(value));
  Result<BridgeMessage> message = parse_bridge_message(text);
  if (!message) {
    send_reply(pending, false, message.error());
    return TRUE;
  }

  CommandResponder responder([pending](bool ok, std::string payload) {
    // Replies are sent on the main thread, whichever thread answered, before
    // the loop's other work: the page's request may be waiting on the answer.
    post_to_main_first([pending, ok, payload = std::move(payload)] { send_reply(pending, ok, payload); });
  });
  self->host_.handle_command(self->label_, std::move(message->command), std::move(message->args), std::move(responder));
  return TRUE;
}

Status Bridge::deliver(std::string_view event, const Json& payload) {
  if (!web_view_) return make_error("A janela não tem página.");
  GVariantBuilder builder;
  g_variant_builder_init(&builder, G_VARIANT_TYPE_VARDICT);
  std::string event_text(event);
  std::string payload_text = payload.dump(-1, ' ', false, Json::error_handler_t::replace);
  g_variant_builder_add(&builder, "{sv}", "event", g_variant_new_string(event_text.c_str()));
  g_variant_builder_add(&builder, "{sv}", "payload", g_variant_new_string(payload_text.c_str()));
  // Owned here: the call only reads the arguments and would leave a floating
  // reference, payload and all, behind with every event.
  auto arguments = GVariantPtr(g_variant_ref_sink(g_variant_builder_end(&builder)));
  webkit_web_view_call_async_javascript_function(web_view_, kDeliverFunction, -1, arguments.get(), nullptr, nullptr,
                                                 nullptr, nullptr, nullptr);
  return {};
}

}  // namespace vindra::platform
