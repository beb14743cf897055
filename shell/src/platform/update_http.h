#pragma once
// HTTP for the updater: the feed as text and the package into a file. Only
// https is spoken, or plain http to this machine's loopback addresses;
// redirects are followed to https addresses only. Bodies are capped.

#include <atomic>
#include <cstdint>
#include <string>

#include "platform/result.h"

namespace vindra::platform {

// True for an https address, or an http one whose host is a loopback address.
bool update_address_allowed(const std::string& url);

struct UpdateHttpAnswer {
  long status = 0;
  std::string body;
};

class UpdateHttp {
 public:
  // A transfer ends early, as an error, once `stop` (when given) is set.
  explicit UpdateHttp(std::string user_agent, const std::atomic<bool>* stop = nullptr)
      : user_agent_(std::move(user_agent)), stop_(stop) {}

  // The answer whatever its status; an error when none came or it exceeded `max_bytes`.
  Result<UpdateHttpAnswer> get_text(const std::string& url, std::uint64_t max_bytes) const;
  // Writes a 200 answer's body to `fd` (a new, empty file); any other status,
  // or more than `max_bytes`, is an error.
  Status download(const std::string& url, int fd, std::uint64_t max_bytes) const;

 private:
  std::string user_agent_;
  const std::atomic<bool>* stop_;
};

}  // namespace vindra::platform
