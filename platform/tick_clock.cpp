#include "platform/tick_clock.h"

#include <algorithm>
#include <cmath>

namespace selfdoc::platform {
namespace {

constexpr double ticksPerSecond = 1193182.0 / 65536.0;

}  // namespace

std::uint32_t TickClock::now() const {
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - started_;
    return static_cast<std::uint32_t>(std::floor(elapsed.count() * ticksPerSecond));
}

std::chrono::steady_clock::time_point TickClock::when(std::uint32_t tick) const {
    const std::uint32_t current = now();
    const std::uint32_t ahead = tick - current;  // the count wraps as the BIOS count does
    if (ahead == 0 || ahead > 0x80000000u) {
        return started_;
    }
    const std::chrono::duration<double> at((static_cast<double>(current) + ahead) / ticksPerSecond);
    return started_ + std::chrono::duration_cast<std::chrono::steady_clock::duration>(at);
}

long long TickClock::millisecondsUntil(std::uint32_t tick) const {
    constexpr long long longestWaitMs = 24LL * 60 * 60 * 1000;
    const auto wait = when(tick) - std::chrono::steady_clock::now();
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(wait).count();
    return std::clamp<long long>(ms, 0, longestWaitMs);
}

}  // namespace selfdoc::platform
