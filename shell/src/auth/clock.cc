/*
 * Reads the system clock as whole Unix seconds, cutting off fractions and raising negative values
 * to 0.
 */
#include "auth/clock.h"

#include <chrono>

namespace vindra::auth {

std::int64_t SystemClock::unix_seconds() const {
  auto seconds =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  return seconds < 0 ? 0 : static_cast<std::int64_t>(seconds);
}

}  // namespace vindra::auth
