/*
 * Checks for, downloads and installs updates, answering in JSON: the release's description, or
 * null when nothing newer is offered. Each check or download asks the feed anew through
 * fetch_release, and fetch_package stages and verifies the file. download() keeps the result in
 * downloaded_ for a later install(), while download_and_install() does both steps without keeping
 * it. operation_mutex_ lets one download or install run at a time; downloaded_mutex_ guards only
 * the kept package and is taken second, so stop() can drop that package without waiting for a
 * running operation.
 */
#include "platform/update_service.h"

#include "platform/http_client.h"

namespace vindra::platform {

namespace {

constexpr std::uint64_t kMaxFeedBytes = 1024 * 1024;

// Feeds and packages: https redirects followed, a stalled transfer ends after
// a minute, a feed within a minute; a package may take as long as it moves.
Result<HttpClient> update_client(const std::string& current_version, GCancellable* stopping) {
  HttpOptions options;
  options.user_agent = "Vindra/" + current_version;
  // Each client is given the service's one GCancellable, the one that stop() cancels.
  options.stop = stopping;
  options.follow_https_redirects = true;
  options.time_limit_ms = 60'000;
  options.connect_limit_s = 30;
  options.stall_limit_s = 60;
  return HttpClient::create(std::move(options));
}

// The updater names one reason for any address it will not fetch.
Status allowed_update_address(const std::string& url) {
  if (!http_address_allowed(url)) return make_error("endereço não permitido (só https)");
  return {};
}

Result<HttpResponse> fetch_feed(HttpClient& http, const std::string& url) {
  if (Status allowed = allowed_update_address(url); !allowed) return Error{allowed.error()};
  return http.get(url, {}, kMaxFeedBytes);
}

// Keeps the key in the answer with a null value instead of leaving it out.
Json optional_json(const std::optional<std::string>& text) { return text ? Json(*text) : Json(nullptr); }

}  // namespace

// A key that does not parse is kept as an error and surfaces in fetch_package, so check() still
// works with it. The key is parsed from config_, which must therefore be initialised first.
UpdateService::UpdateService(UpdateConfig config)
    : config_(std::move(config)), key_(MinisignPublicKey::parse(config_.public_key)) {}

Status UpdateService::usable() const {
  if (!config_.active) return make_error("As atualizações automáticas não estão disponíveis nesta versão.");
  if (config_.endpoints.empty()) return make_error("Nenhum endereço de atualizações está configurado.");
  return {};
}

Json UpdateService::describe(const UpdateRelease& release) const {
  return Json{{"version", release.version},
              {"currentVersion", config_.target.current_version},
              {"notes", optional_json(release.notes)},
              {"pubDate", optional_json(release.pub_date)}};
}

// Endpoints are tried in order, and a failed request or an unexpected status moves on to the next.
// The first 200 or 204 settles the matter: a 200 with an invalid feed is returned as an error,
// without trying the rest.
Result<std::optional<UpdateRelease>> UpdateService::fetch_release() const {
  if (Status status = usable(); !status) return Error{status.error()};
  auto http = update_client(config_.target.current_version, stopping_.get());
  if (!http) return make_error("Não foi possível consultar o feed de atualizações: " + http.error());
  std::string last_error;
  for (const std::string& endpoint : config_.endpoints) {
    auto answer = fetch_feed(*http, expand_feed_address(endpoint, config_.target));
    if (!answer) {
      last_error = "Não foi possível consultar o feed de atualizações: " + answer.error();
      continue;
    }
    if (answer->status == 204) return std::optional<UpdateRelease>();  // nothing published
    if (answer->status != 200) {
      last_error = "O feed de atualizações respondeu com o status " + std::to_string(answer->status) + ".";
      continue;
    }
    return offered_release(answer->body, config_.target);
  }
  // Not empty here: usable() guarantees at least one endpoint, and each one that was passed over
  // set it.
  return make_error(last_error);
}

// The key, the signature's form and write access to the folder are tested before the download, so
// a hopeless update fails early. On each later error the StagedPackage destructor removes the
// partial file.
Result<StagedPackage> UpdateService::fetch_package(const UpdateRelease& release) const {
  if (!key_) return Error{key_.error()};
  auto signature = MinisignSignature::parse(release.signature);
  if (!signature) return Error{signature.error()};
  auto package = StagedPackage::create_beside(config_.executable);
  if (!package) return Error{package.error()};
  auto http = update_client(config_.target.current_version, stopping_.get());
  if (!http) return make_error("Não foi possível baixar a atualização: " + http.error());
  Status fetched = allowed_update_address(release.url);
  if (fetched) fetched = http->download(release.url, package->fd(), config_.max_package_bytes);
  if (!fetched) {
    return make_error("Não foi possível baixar a atualização: " + fetched.error());
  }
  // The file is complete and closed before verification reads it back by its path.
  if (Status written = package->finish_writing(); !written) return Error{written.error()};
  // install() does not repeat this check, so a package has to pass through here before it is kept
  // or installed.
  if (Status verified = verify_minisign_file(*key_, *signature, package->path()); !verified) {
    return Error{verified.error()};
  }
  return std::move(*package);
}

// Takes no lock, as it neither reads nor changes the kept package.
Result<Json> UpdateService::check() {
  auto release = fetch_release();
  if (!release) return Error{release.error()};
  return *release ? describe(**release) : Json(nullptr);
}

Result<Json> UpdateService::download() {
  std::lock_guard operation(operation_mutex_);
  auto release = fetch_release();
  if (!release) return Error{release.error()};
  if (!*release) {
    discard_download();  // no longer offered
    return Json(nullptr);
  }
  auto package = fetch_package(**release);
  // An error leaves a package kept by an earlier download in place; only success replaces it.
  if (!package) return Error{package.error()};
  // Built first, because the release is moved away below.
  Json answer = describe(**release);
  std::lock_guard kept(downloaded_mutex_);
  // Destroys a package kept earlier, which also deletes its staged file.
  downloaded_.emplace(Downloaded{std::move(**release), std::move(*package)});
  return answer;
}

Result<Json> UpdateService::install() {
  std::lock_guard operation(operation_mutex_);
  std::optional<Downloaded> downloaded;
  {
    std::lock_guard kept(downloaded_mutex_);
    // Taken out under the short lock, so the disk work runs without it. If the installation fails,
    // the package is deleted with this local and has to be downloaded again.
    downloaded.swap(downloaded_);
  }
  if (!downloaded) return make_error("Nenhuma atualização foi baixada para instalar.");
  if (Status installed = downloaded->package.install(); !installed) return Error{installed.error()};
  return describe(downloaded->release);
}

Result<Json> UpdateService::download_and_install() {
  std::lock_guard operation(operation_mutex_);
  discard_download();  // whatever was kept is superseded by this answer of the feed
  auto release = fetch_release();
  if (!release) return Error{release.error()};
  if (!*release) return Json(nullptr);
  auto package = fetch_package(**release);
  if (!package) return Error{package.error()};
  if (Status installed = package->install(); !installed) return Error{installed.error()};
  return describe(**release);
}

void UpdateService::stop() {
  g_cancellable_cancel(stopping_.get());
  discard_download();
}

// Locks downloaded_mutex_ itself, so callers must not already hold it. The reset also deletes the
// staged file.
void UpdateService::discard_download() {
  std::lock_guard kept(downloaded_mutex_);
  downloaded_.reset();
}

}  // namespace vindra::platform
