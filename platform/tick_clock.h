// The BIOS tick count of a real machine, from a steady clock: about 18.2 ticks a second since
// the machine started, wrapping as the BIOS count does.
#pragma once

#include <chrono>
#include <cstdint>

namespace selfdoc::platform {

class TickClock {
  public:
    TickClock() : started_(std::chrono::steady_clock::now()) {}

    std::uint32_t now() const;
    // When the count reaches the tick; the start for one it has reached already.
    std::chrono::steady_clock::time_point when(std::uint32_t tick) const;
    // Milliseconds from now until the count reaches the tick, 0 when it has, at most a day.
    long long millisecondsUntil(std::uint32_t tick) const;

  private:
    std::chrono::steady_clock::time_point started_;
};

}  // namespace selfdoc::platform
