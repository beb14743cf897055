#pragma once
// The provider's discovery document, kept between requests and between runs
// for as long as the provider's answer allows, so a start with a stored
// session goes straight to the token request. The document is kept as the
// provider's text and checked again, as a fresh answer would be, when taken.

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace vindra::auth {

// Kept this long when the answer names no lifetime.
inline constexpr std::int64_t kDiscoveryDefaultLifetimeSeconds = 3600;
// Never kept longer, whatever the answer says.
inline constexpr std::int64_t kDiscoveryMaxLifetimeSeconds = 86400;

// Seconds an answer with this "Cache-Control" header may be kept: none for
// "no-store" or "no-cache", its "max-age" (at most a day) when it has one, an
// hour otherwise.
std::int64_t discovery_lifetime(std::string_view cache_control);

class DiscoveryCache {
 public:
  // `file` empty: kept in memory only.
  explicit DiscoveryCache(std::filesystem::path file = {});
  DiscoveryCache(const DiscoveryCache&) = delete;
  DiscoveryCache& operator=(const DiscoveryCache&) = delete;

  // The document's text kept for `issuer`, while it is still valid at `now` (Unix seconds).
  std::optional<std::string> find(const std::string& issuer, std::int64_t now);
  // Keeps `document` for `issuer` until `now + lifetime`; a lifetime of 0 drops what was kept.
  void keep(const std::string& issuer, const std::string& document, std::int64_t now, std::int64_t lifetime);
  // Drops what is kept, on disk too (the provider's endpoints no longer answer as it says).
  void forget();

 private:
  struct Entry {
    std::string issuer;
    std::string document;
    std::int64_t expires_at = 0;
  };
  void load_once();  // with mutex_ held
  void write();      // with mutex_ held

  std::mutex mutex_;
  std::filesystem::path file_;
  bool loaded_ = false;
  std::optional<Entry> entry_;
};

}  // namespace vindra::auth
