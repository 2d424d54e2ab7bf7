// The BIOS tick count of a real machine, from a steady clock: about 18.2 ticks a second since
// the machine started, wrapping as the BIOS count does.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

namespace selfdoc::platform {

// The PC's timer counts 1193182 times a second; the BIOS count goes up once in 65536 counts.
inline constexpr double timerHz = 1193182.0;
inline constexpr double timerCountsPerTick = 65536.0;
inline constexpr double ticksPerSecond = timerHz / timerCountsPerTick;
inline constexpr double millisecondsPerTick = timerCountsPerTick * 1000.0 / timerHz;

// How many ticks the count has still to go from now to the tick; none once it has reached
// it. The count wraps as the BIOS count does: a tick up to half the count behind is reached.
constexpr std::optional<std::uint32_t> ticksAhead(std::uint32_t now, std::uint32_t tick) {
    const std::uint32_t ahead = tick - now;
    if (ahead == 0 || ahead > 0x80000000U) {
        return std::nullopt;
    }
    return ahead;
}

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
