/*
 * Sets up the WebKit context and answers requests for the application's scheme. The constructor
 * creates the storage manager first, since the context is built on it, then registers the scheme,
 * watches downloads and, if asked, allows automation. From then on WebKit calls back into the
 * static handlers, which get this object as a bare pointer: scheme requests become in-memory
 * responses, and automation sessions get their view from the host.
 */
#include "platform/web_context.h"

#include <libsoup/soup.h>

#include <cstdlib>

#include "platform/app_origin.h"
#include "platform/asset_server.h"
#include "platform/test_pages.h"
#include "platform/window_host.h"

namespace vindra::platform {

// The host is held by reference, both in the member and in the download callback, so it must
// outlive this object.
WebContext::WebContext(WindowHost& host, const std::filesystem::path& data_dir, const std::filesystem::path& cache_dir,
                       bool automation)
    : host_(host),
      automation_(automation),
      page_background_(cache_dir / "page-background"),
      downloads_([&host](WebKitWebView* view, std::string_view event, const Json& payload) {
        host.emit_to_view(view, event, payload);
      }) {
  // Named strings, because the calls below take bare character pointers that must stay valid until
  // the manager is built.
  const std::string data = (data_dir / "webkit").string();
  const std::string cache = (cache_dir / "webkit").string();
  data_manager_ = GRef<WebKitWebsiteDataManager>::adopt(webkit_website_data_manager_new(
      "base-data-directory", data.c_str(), "base-cache-directory", cache.c_str(), nullptr));
  context_ = GRef<WebKitWebContext>::adopt(webkit_web_context_new_with_website_data_manager(data_manager_.get()));
  webkit_web_context_set_cache_model(context_.get(), WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);

  // The last null means WebKit runs no cleanup for `this`; the object must therefore stay alive
  // while the context can still serve requests.
  webkit_web_context_register_uri_scheme(context_.get(), kAppScheme, &WebContext::on_scheme_request, this, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context_.get());
  // Without this, WebKit would treat the application's pages as an insecure origin and withhold
  // features reserved for secure ones.
  webkit_security_manager_register_uri_scheme_as_secure(security, kAppScheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kAppScheme);

  downloads_.watch(context_.get());

  if (automation_) {
#ifdef VINDRA_AUTOMATION
    if (const char* folder = std::getenv("VINDRA_AUTOMATION_PAGES"); folder && *folder) test_pages_ = folder;
#endif
    // Without this permission no automation session starts, and the signal connected next would
    // not fire.
    webkit_web_context_set_automation_allowed(context_.get(), TRUE);
    g_signal_connect(context_.get(), "automation-started", G_CALLBACK(&WebContext::on_automation_started), this);
  }
}

void WebContext::on_scheme_request(WebKitURISchemeRequest* request, gpointer self_ptr) {
  auto* self = static_cast<WebContext*>(self_ptr);
  const char* path = webkit_uri_scheme_request_get_path(request);
  std::optional<AssetResponse> test_page;
  // Test pages get the first look at the path; when they have no answer, the embedded assets are
  // asked with the same path. A null path is passed on as empty text.
  if (self->test_pages_) test_page = answer_test_page(self->host_.manifest(), *self->test_pages_, path ? path : "");
  AssetResponse answer =
      test_page ? std::move(*test_page) : answer_asset_request(self->host_.manifest(), path ? path : "");

  const gsize size = answer.body.size();
  // Copies the body, because WebKit may read the stream after this function has returned and
  // `answer` is gone.
  GBytesPtr bytes(g_bytes_new(answer.body.data(), size));
  auto stream = GRef<GInputStream>::adopt(g_memory_input_stream_new_from_bytes(bytes.get()));
  auto response =
      GRef<WebKitURISchemeResponse>::adopt(webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(size)));
  webkit_uri_scheme_response_set_status(response.get(), static_cast<guint>(answer.status), nullptr);
  webkit_uri_scheme_response_set_content_type(response.get(), answer.content_type.c_str());

  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  // Set headers replace the response's own, type included; with nosniff a style sheet without one is dropped.
  soup_message_headers_append(headers, "Content-Type", answer.content_type.c_str());
  // A stored copy must be checked again before reuse, so content from an earlier run is not shown
  // blindly.
  soup_message_headers_append(headers, "Cache-Control", "no-cache");
  soup_message_headers_append(headers, "X-Content-Type-Options", "nosniff");
  if (answer.security_policy) {
    soup_message_headers_append(headers, "Content-Security-Policy", answer.security_policy->c_str());
  }
  // The response takes ownership of the headers.
  webkit_uri_scheme_response_set_http_headers(response.get(), headers);
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

void WebContext::on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer self) {
  auto* info = webkit_application_info_new();
  webkit_application_info_set_name(info, "Vindra");
  webkit_application_info_set_version(info, 0, 15, 0);
  webkit_automation_session_set_application_info(session, info);
  // The session keeps its own reference, so this releases the one obtained at creation.
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view", G_CALLBACK(&WebContext::on_automation_create_web_view), self);
}

// WebKit expects a view created as controlled by automation. WebWindow sets that property from
// automation(), and a related view takes it from the view it joins.
WebKitWebView* WebContext::on_automation_create_web_view(WebKitAutomationSession*, gpointer self_ptr) {
  return static_cast<WebContext*>(self_ptr)->host_.automation_web_view();
}

}  // namespace vindra::platform
