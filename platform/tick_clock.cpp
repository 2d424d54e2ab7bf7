/*
 * Counts ticks from the steady time passed since the clock was made, and turns a tick back into a
 * time point and then into a wait.
 */
#include "platform/tick_clock.h"

#include <algorithm>
#include <cmath>

namespace selfdoc::platform {

std::uint32_t TickClock::now() const {
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - started_;
    return static_cast<std::uint32_t>(std::floor(elapsed.count() * ticksPerSecond));
}

std::chrono::steady_clock::time_point TickClock::when(std::uint32_t tick) const {
    const std::uint32_t current = now();
    const auto ahead = ticksAhead(current, tick);
    if (!ahead) {
        return started_;
    }
    // Added as doubles, so a tick beyond the wrap of the count gives a later time, not one near
    // the start.
    const std::chrono::duration<double> at((static_cast<double>(current) + *ahead) /
                                           ticksPerSecond);
    return started_ + std::chrono::duration_cast<std::chrono::steady_clock::duration>(at);
}

long long TickClock::millisecondsUntil(std::uint32_t tick) const {
    constexpr long long longestWaitMs = 24LL * 60 * 60 * 1000;
    const auto wait = when(tick) - std::chrono::steady_clock::now();
    // Rounded up, so that a wait of 54.2 ms becomes 55 and does not end before the tick.
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(wait).count();
    return std::clamp<long long>(ms, 0, longestWaitMs);
}

}  // namespace selfdoc::platform
