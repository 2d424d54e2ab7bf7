// The auto-scroll's run: key checks, the wait for the next block of ticks, and its steps.
#include "viewer/auto_scroll.h"

#include "drawing/cycle_guard.h"
#include "platform/scan_codes.h"
#include "viewer/navigation.h"
#include "viewer/view_drawing.h"

namespace selfdoc::viewer {

std::uint16_t halvedPeriod(std::uint16_t periodMask) {
    constexpr std::uint16_t topBit = 0x8000;
    return static_cast<std::uint16_t>((periodMask >> 1) | topBit);
}

std::uint16_t doubledPeriod(std::uint16_t periodMask) {
    if (periodMask == longestPeriodMask) {
        return periodMask;
    }
    return static_cast<std::uint16_t>(periodMask << 1);
}

namespace {

constexpr std::uint8_t space = platform::character::space;

enum class KeyCheck { Go, Stop, KeyboardClosed };

// Takes the key that was seen waiting.
bool take(Viewer& viewer) {
    return !viewer.machine.waitKey().closed();
}

// Space pauses until the next Space; any other key is left waiting and stops the run.
KeyCheck pause(Viewer& viewer) {
    while (true) {
        const auto waiting = viewer.machine.peekKey();
        if (waiting.closed()) {
            return KeyCheck::KeyboardClosed;
        }
        if (const auto& key = *waiting) {
            if (key->character != space) {
                return KeyCheck::Stop;
            }
            return take(viewer) ? KeyCheck::Go : KeyCheck::KeyboardClosed;
        }
        viewer.machine.idle({});  // only a key ends the pause
    }
}

// Takes Insert, Delete and Space from the keyboard; any other key stops the run.
KeyCheck checkKeys(Viewer& viewer, std::uint16_t& periodMask) {
    drawing::readerCanAct(viewer.state.cycleGuard);
    while (true) {
        const auto waiting = viewer.machine.peekKey();
        if (waiting.closed()) {
            return KeyCheck::KeyboardClosed;
        }
        const auto& key = *waiting;
        if (!key) {
            return KeyCheck::Go;
        }
        if (key->scanCode == platform::scan::insert) {
            if (!take(viewer)) {
                return KeyCheck::KeyboardClosed;
            }
            periodMask = halvedPeriod(periodMask);
        } else if (key->scanCode == platform::scan::del) {
            if (!take(viewer)) {
                return KeyCheck::KeyboardClosed;
            }
            periodMask = doubledPeriod(periodMask);
        } else if (key->character == space) {
            return take(viewer) ? pause(viewer) : KeyCheck::KeyboardClosed;
        } else {
            return KeyCheck::Stop;
        }
    }
}

// Until the count enters the next block of P ticks, or its high word changes. The keyboard
// is not looked at meanwhile.
void waitForNextBlock(Viewer& viewer, std::uint16_t periodMask) {
    const std::uint32_t start = viewer.machine.tickCount();
    const std::uint32_t high = start >> 16;
    const std::uint32_t block = start & periodMask;
    // Blocks are aligned, and so is a change of the high word: the next block's first tick
    // is the first that can end the wait.
    const std::uint32_t period = static_cast<std::uint16_t>(~periodMask) + 1u;
    const std::uint32_t nextBlock = (start | (period - 1)) + 1;
    while (true) {
        const std::uint32_t now = viewer.machine.tickCount();
        if ((now >> 16) != high || (now & periodMask) != block) {
            return;
        }
        viewer.machine.idle({nextBlock});
    }
}

enum class StepResult { GoOn, EndOfRun, Abandoned };

StepResult stepForward(Viewer& viewer) {
    if (scrollViewDown(viewer) == markup::DrawOutcome::Abandoned) {
        return StepResult::Abandoned;
    }
    const std::uint8_t requested = viewer.state.flags.autoScrollRequest;
    return requested == state::request::none || requested == state::request::forward
               ? StepResult::GoOn
               : StepResult::EndOfRun;
}

StepResult stepBackward(Viewer& viewer) {
    if (viewer.state.view.topLine == 0) {
        return StepResult::EndOfRun;
    }
    if (scrollViewUp(viewer) == markup::DrawOutcome::Abandoned) {
        return StepResult::Abandoned;
    }
    const std::uint8_t requested = viewer.state.flags.autoScrollRequest;
    return requested == state::request::none || requested == state::request::backward
               ? StepResult::GoOn
               : StepResult::EndOfRun;
}

}  // namespace

// The status row keeps the Row from before the run until the run ends.
void autoScroll(Viewer& viewer, ScrollDirection direction) {
    std::uint16_t periodMask = startingPeriodMask;
    while (true) {
        const KeyCheck check = checkKeys(viewer, periodMask);
        if (check == KeyCheck::KeyboardClosed) {
            viewer.state.keyboardClosed = true;
            return;
        }
        if (check == KeyCheck::Stop) {
            viewer.state.flags.autoScrollRequest = state::request::none;
            updateStatusLine(viewer);
            return;
        }
        waitForNextBlock(viewer, periodMask);
        const StepResult step =
            direction == ScrollDirection::Forward ? stepForward(viewer) : stepBackward(viewer);
        if (step == StepResult::Abandoned) {
            return;
        }
        if (step == StepResult::EndOfRun) {
            updateStatusLine(viewer);
            return;
        }
    }
}

}  // namespace selfdoc::viewer
