/*
 * Holds a single discovery document in memory and mirrors it to a JSON file when a path was given.
 * The first find() loads that file, later ones answer from entry_, and a change made by keep() or
 * forget() goes back to disk through write(). The public methods take mutex_ first, so load_once()
 * and write() run under it and must not lock it again. Callers pass the time in, with the lifetime
 * taken from discovery_lifetime().
 */
#include "auth/discovery_cache.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <system_error>

#include "platform/json.h"
#include "platform/kv_store.h"

namespace vindra::auth {
namespace {

std::string lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return text;
}

}  // namespace

// Walks the comma-separated directives in lower case. An empty header gives 3600, "public,
// max-age=600" gives 600 and "max-age=172800" is cut to 86400. With several readable max-age
// values the last one counts.
std::int64_t discovery_lifetime(std::string_view cache_control) {
  std::string header = lower(cache_control);
  std::optional<std::int64_t> max_age;
  std::string_view rest = header;
  while (!rest.empty()) {
    auto comma = rest.find(',');
    std::string_view directive = trimmed(rest.substr(0, comma));
    rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
    // Returns at once, so these win over a max-age found earlier in the header.
    if (directive == "no-store" || directive == "no-cache") return 0;
    constexpr std::string_view kMaxAge = "max-age=";
    if (directive.starts_with(kMaxAge)) {
      std::string_view digits = directive.substr(kMaxAge.size());
      if (digits.size() >= 2 && digits.front() == '"' && digits.back() == '"')
        digits = digits.substr(1, digits.size() - 2);
      std::int64_t seconds = 0;
      auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), seconds);
      // A number too large to read is "keep as long as allowed".
      if (error == std::errc::result_out_of_range)
        seconds = kDiscoveryMaxLifetimeSeconds;
      else if (error != std::errc{} || end != digits.data() + digits.size())
        continue;
      max_age = std::max<std::int64_t>(seconds, 0);
    }
  }
  return std::min(max_age.value_or(kDiscoveryDefaultLifetimeSeconds), kDiscoveryMaxLifetimeSeconds);
}

DiscoveryCache::DiscoveryCache(std::filesystem::path file) : file_(std::move(file)) {}

void DiscoveryCache::load_once() {
  if (loaded_) return;
  // Set before reading, so a missing or malformed file is not tried again on later calls.
  loaded_ = true;
  if (file_.empty()) return;
  platform::remove_stale_temporaries(file_);
  auto text = platform::read_file_if_exists(file_);
  if (!text || !*text) return;
  auto json = parse_bounded_json(**text);
  if (!json || !json->is_object()) return;
  const auto issuer = json->find("issuer");
  const auto document = json->find("document");
  const auto expires_at = json->find("expires_at");
  // Any absent or wrongly typed field leaves entry_ empty, which find() reports as a miss.
  if (issuer == json->end() || !issuer->is_string() || document == json->end() || !document->is_string() ||
      expires_at == json->end() || !expires_at->is_number_integer()) {
    return;
  }
  entry_ = Entry{issuer->get<std::string>(), document->get<std::string>(), expires_at->get<std::int64_t>()};
}

void DiscoveryCache::write() {
  if (file_.empty()) return;
  std::error_code ignored;
  if (!entry_) {
    std::filesystem::remove(file_, ignored);
    return;
  }
  std::filesystem::create_directories(file_.parent_path(), ignored);
  Json json = {{"issuer", entry_->issuer}, {"expires_at", entry_->expires_at}, {"document", entry_->document}};
  // A cache: a failed write only means the next start fetches the document again.
  (void)platform::write_file_atomically(file_, json.dump());
}

// The expiry second itself is already too late: kept at 1000 for 3600 seconds, the document is
// returned at 4599 but not at 4600.
std::optional<std::string> DiscoveryCache::find(const std::string& issuer, std::int64_t now) {
  std::lock_guard lock(mutex_);
  load_once();
  // A clock set back past the moment it was kept makes it suspect too.
  if (!entry_ || entry_->issuer != issuer || now >= entry_->expires_at ||
      entry_->expires_at - now > kDiscoveryMaxLifetimeSeconds) {
    return std::nullopt;
  }
  return entry_->document;
}

void DiscoveryCache::keep(const std::string& issuer, const std::string& document, std::int64_t now,
                          std::int64_t lifetime) {
  std::lock_guard lock(mutex_);
  loaded_ = true;
  if (lifetime <= 0) {
    if (!entry_) return;
    entry_.reset();
  } else {
    entry_ = Entry{issuer, document, now + lifetime};
  }
  write();
}

void DiscoveryCache::forget() {
  std::lock_guard lock(mutex_);
  // Without this a later find() would still go to the file for an entry that was just dropped.
  loaded_ = true;
  entry_.reset();
  write();
}

}  // namespace vindra::auth
