#pragma once
// The web context every window shares: one persistent data directory (so the
// pages share local storage), the scheme that serves embedded content, the
// colour windows show before their page paints, where downloads go, and WebKit
// automation for test builds.

#include <webkit2/webkit2.h>

#include <filesystem>
#include <optional>

#include "platform/downloads.h"
#include "platform/gobject.h"
#include "platform/manifest.h"
#include "platform/page_background.h"

namespace vindra::platform {

class WindowHost;

class WebContext {
 public:
  WebContext(WindowHost& host, const std::filesystem::path& data_dir, const std::filesystem::path& cache_dir,
             bool automation);
  WebContext(const WebContext&) = delete;
  WebContext& operator=(const WebContext&) = delete;

  WebKitWebContext* get() const { return context_.get(); }
  bool automation() const { return automation_; }
  PageBackground& page_background() { return page_background_; }

 private:
  static void on_scheme_request(WebKitURISchemeRequest* request, gpointer self);
  static void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer self);
  static WebKitWebView* on_automation_create_web_view(WebKitAutomationSession*, gpointer self);

  WindowHost& host_;
  GRef<WebKitWebsiteDataManager> data_manager_;
  GRef<WebKitWebContext> context_;
  bool automation_;
  // A test's own pages, served under "/__automation/" (test builds run with "--automation" only).
  std::optional<std::filesystem::path> test_pages_;
  PageBackground page_background_;
  DownloadKeeper downloads_;
};

}  // namespace vindra::platform
