#pragma once
// Wall-clock time for token expiry, behind an interface so expiry rules can be
// exercised at any instant.

#include <cstdint>

namespace vindra::auth {

class Clock {
 public:
  virtual ~Clock() = default;
  // Whole Unix seconds; 0 when the clock is set before 1970.
  virtual std::int64_t unix_seconds() const = 0;
};

class SystemClock final : public Clock {
 public:
  std::int64_t unix_seconds() const override;
};

}  // namespace vindra::auth
