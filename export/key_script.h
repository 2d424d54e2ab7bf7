// The keys an export presses, written as the reader's keys are named: "PgDn Down F2",
// text in double quotes typed key by key, and wait:SECONDS to let the clock run first.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/emulated/emulated_machine.h"
#include "platform/result.h"

namespace selfdoc::exporting {

// The PC's clock: 1193182 Hz divided by 65536, about 18.2 ticks a second.
inline constexpr double ticksPerSecond = 1193182.0 / 65536.0;
// The longest wait a script or an option may name, a day.
inline constexpr double longestWait = 86400.0;

std::uint32_t ticksOf(double seconds);

struct KeyScript {
    // Each key with the tick it is pressed at: the sum of the waits before it.
    std::vector<platform::ScriptedKey> keys;
    // The sum of all the waits, when the script ends with one: a still picture is taken then.
    std::optional<std::uint32_t> endsAt;
};
Result<KeyScript> parseKeys(std::string_view script);

}  // namespace selfdoc::exporting
