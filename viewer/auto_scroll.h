// The auto-scroll: the view moves by itself, one line every period of P ticks, until a key
// or a request ends the run.
#pragma once

#include <cstdint>

#include "viewer/viewer.h"

namespace selfdoc::viewer {

enum class ScrollDirection : std::uint8_t { Forward, Backward };

// The mask of the tick count's low word whose change starts a step: NOT (P - 1), so P is its
// low zero bits and the top bit is always set.
inline constexpr std::uint16_t startingPeriodMask = 0xFFF8;  // P = 8
inline constexpr std::uint16_t longestPeriodMask = 0xFF00;   // P = 256

// P halved (Insert) and doubled (Delete), within 1 to 256 ticks: the mask shifted right with
// its top bit kept (P = 1, all ones, stays), or shifted left unless P is the longest.
std::uint16_t halvedPeriod(std::uint16_t periodMask);
std::uint16_t doubledPeriod(std::uint16_t periodMask);

// Runs the auto-scroll from its start at P = 8 until a key stops it (the key is left
// waiting, the request cleared), a request ends it (the request left for the main loop), or
// a line drawn by a step takes control elsewhere.
void autoScroll(Viewer& viewer, ScrollDirection direction);

}  // namespace selfdoc::viewer
