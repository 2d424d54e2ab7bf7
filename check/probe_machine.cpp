// The probe machine: one key per run, waits answered, the run stopped at the next key wait.
#include "check/probe_machine.h"

#include <utility>

namespace selfdoc::check {
namespace {

// A key that stops an auto-scroll and that the main loop then ignores.
constexpr platform::Key harmlessKey{0x0D, 0x1C};

}  // namespace

// The probes answer every key themselves, so the emulated machine never sees one taken: its
// limit between two keys would count the calls of every probe together and end the whole
// check. Each probe has its own budget instead.
ProbeMachine::ProbeMachine() {
    emulated_.setCallBudgetBetweenKeys(std::nullopt);
}

void ProbeMachine::startProbe(std::optional<platform::Key> key, const ProbeBudget& budget) {
    pending_ = key;
    budget_ = budget;
    calls_ = 0;
    lastEmptyPeek_ = 0;
    continueKeyDue_ = false;
    answeredWaits_ = 0;
    autoScrollSince_ = clock_;
}

void ProbeMachine::count() {
    ++totalCalls_;
    if (++calls_ > budget_.calls) {
        throw ProbeStopped();
    }
}

// A wait the document makes (a "~/W", or the key after a command) is answered at once; it
// is told from the main loop's wait by the empty key check a "~/W" always makes just before.
platform::KeyResult<platform::Key> ProbeMachine::waitKey() {
    count();
    if (pending_) {
        return *std::exchange(pending_, std::nullopt);
    }
    if (continueKeyDue_) {
        continueKeyDue_ = false;
        return harmlessKey;
    }
    if (lastEmptyPeek_ != 0 && lastEmptyPeek_ + 1 == calls_) {
        if (++answeredWaits_ > budget_.answeredWaits) {
            throw ProbeStopped();
        }
        if (onWaitAnswered) {
            onWaitAnswered(emulated_.screen().cursor());
        }
        autoScrollSince_ = clock_;
        return harmlessKey;
    }
    throw ScreenReached();
}

// Only an auto-scroll polls without a key on its way: once it has run its ticks, a key
// stops it.
platform::KeyResult<std::optional<platform::Key>> ProbeMachine::peekKey() {
    count();
    if (!pending_ && clock_ - autoScrollSince_ > budget_.autoScrollTicks) {
        pending_ = harmlessKey;
        autoScrollSince_ = clock_;
    }
    if (!pending_) {
        lastEmptyPeek_ = calls_;
    }
    return pending_;
}

std::uint32_t ProbeMachine::tickCount() {
    count();
    return clock_;
}

void ProbeMachine::idle(platform::WakeCondition) {
    count();
    ++clock_;
}

void ProbeMachine::printString(std::span<const std::uint8_t> dollarTerminated) {
    count();
    emulated_.printString(dollarTerminated);
    continueKeyDue_ = true;
}

bool ProbeMachine::runCommand(std::string_view commandText) {
    count();
    return emulated_.runCommand(commandText);
}

void ProbeMachine::endProgram(int exitCode) {
    count();
    emulated_.endProgram(exitCode);
}

std::uint8_t ProbeMachine::videoMode() {
    count();
    return emulated_.videoMode();
}
void ProbeMachine::setCursor(platform::CursorPosition position) {
    count();
    emulated_.setCursor(position);
}
platform::CursorPosition ProbeMachine::cursor() {
    count();
    return emulated_.cursor();
}
// The cells themselves tell the checks nothing, so they are not kept: only the cursor is.
void ProbeMachine::writeCharacter(std::uint8_t, std::uint8_t, int) {
    count();
}
void ProbeMachine::scrollWindowUp(platform::Window, int, std::uint8_t) {
    count();
}
void ProbeMachine::scrollWindowDown(platform::Window, int lines, std::uint8_t) {
    count();
    if (lines == 0 && onWindowBlanked) {
        onWindowBlanked();
    }
}
void ProbeMachine::teletype(std::uint8_t character) {
    count();
    emulated_.teletype(character);
}
void ProbeMachine::storeVideoWord(std::uint16_t segment, std::uint16_t offset, std::uint16_t word) {
    count();
    emulated_.storeVideoWord(segment, offset, word);
}
std::optional<platform::FileHandle> ProbeMachine::createFile(std::string_view path) {
    count();
    return emulated_.createFile(path);
}
std::optional<platform::FileHandle> ProbeMachine::openFile(std::string_view path) {
    count();
    return emulated_.openFile(path);
}
std::size_t ProbeMachine::writeFile(platform::FileHandle handle,
                                    std::span<const std::uint8_t> bytes) {
    count();
    return emulated_.writeFile(handle, bytes);
}
bool ProbeMachine::closeFile(platform::FileHandle handle) {
    count();
    return emulated_.closeFile(handle);
}

}  // namespace selfdoc::check
