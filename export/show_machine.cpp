// The export's machine: the script's keys, the waits answered, the screens handed on.
#include "export/show_machine.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "export/screen_compare.h"

namespace selfdoc::exporting {
namespace {

// The key a document's wait gets: it ends a "~/W" and leaves the message of a command.
constexpr platform::Key answerKey{0x0D, 0x1C};
// The slowest auto-scroll moves a line every 256 ticks: polling longer than that with the
// screen unchanged is a run that has ended (paused, or at the end of the text) and waits
// for a key.
constexpr std::uint32_t quietTicks = 256;

}  // namespace

ShowMachine::ShowMachine(ShowSettings settings, FrameSink* sink)
    : settings_(std::move(settings)),
      script_(settings_.keys.begin(), settings_.keys.end()),
      sink_(sink),
      current_{0, emulated_.screen(), {}} {
    emulated_.setCallBudgetBetweenKeys(std::nullopt);
}

const Frame& ShowMachine::finish() {
    keepScreen();
    if (sink_ != nullptr && !sink_->take(current_)) {
        throw ShowAbandoned();
    }
    return current_;
}

void ShowMachine::count() {
    ++calls_;
    if (++callsSinceProgress_ > settings_.callBudget) {
        throw std::runtime_error("the document cycles without waiting for a key or the clock");
    }
}

// A screen the clock leaves is kept when it differs from the last one kept. A change at a
// later tick completes the last one, which goes to the sink; one at the same tick replaces it.
void ShowMachine::keepScreen() {
    if (sameScreen(emulated_.screen(), current_.screen)) {
        return;
    }
    if (current_.tick != clock_ && !settings_.stillPicture) {
        if (sink_ != nullptr && !sink_->take(current_)) {
            throw ShowAbandoned();
        }
        current_.scrolls.clear();
    }
    current_.tick = clock_;
    current_.screen = emulated_.screen();
    const std::size_t room = mostScrollsKept - std::min(mostScrollsKept, current_.scrolls.size());
    current_.scrolls.insert(
        current_.scrolls.end(), scrolls_.begin(),
        scrolls_.begin() + static_cast<std::ptrdiff_t>(std::min(room, scrolls_.size())));
    scrolls_.clear();
    lastChange_ = clock_;
}

void ShowMachine::keepScroll(ScrollMove move) {
    if (scrolls_.size() < mostScrollsKept) {
        scrolls_.push_back(move);
    }
    mostScrollsHeld_ = std::max(mostScrollsHeld_, scrolls_.size() + current_.scrolls.size());
}

void ShowMachine::tick() {
    keepScreen();
    callsSinceProgress_ = 0;
    if (clock_ >= settings_.lastTick) {
        reachedLastTick_ = true;
        throw ShowEnded();
    }
    if (polling_ && script_.empty() && clock_ - lastChange_ > quietTicks) {
        clock_ = lastChange_;  // the show ended with its last change
        throw ShowEnded();
    }
    ++clock_;
}

platform::Key ShowMachine::takeKey() {
    const platform::Key key = script_.front().key;
    script_.pop_front();
    callsSinceProgress_ = 0;
    return key;
}

// The document's own waits get Enter after the set time: the script's keys are for the
// viewer's own reading, where the reader would press them.
platform::Key ShowMachine::answerWait() {
    const std::uint32_t due = clock_ + settings_.waitAnswer;
    while (clock_ < due) {
        tick();
    }
    return answerKey;
}

platform::KeyResult<platform::Key> ShowMachine::waitKey() {
    count();
    const bool documentWaits =
        continueKeyDue_ || (lastEmptyPeek_ != 0 && lastEmptyPeek_ + 1 == calls_);
    continueKeyDue_ = false;
    polling_ = false;
    if (documentWaits && !(settings_.endAtDocumentWaits && script_.empty())) {
        return answerWait();
    }
    if (script_.empty()) {
        keepScreen();
        throw ShowEnded();
    }
    while (!keyDue()) {
        tick();
    }
    return takeKey();
}

// Only a loop that polls (the auto-scroll) sees the script's keys here: the check a wait of
// the document makes to drop keys typed ahead must not take them.
platform::KeyResult<std::optional<platform::Key>> ShowMachine::peekKey() {
    count();
    if (polling_ && keyDue()) {
        return std::optional<platform::Key>(script_.front().key);
    }
    lastEmptyPeek_ = calls_;
    return std::optional<platform::Key>{};
}

std::uint32_t ShowMachine::tickCount() {
    count();
    return clock_;
}

void ShowMachine::idle(platform::WakeCondition) {
    count();
    polling_ = true;
    tick();
}

void ShowMachine::scrollWindowUp(platform::Window window, int lines, std::uint8_t attribute) {
    count();
    emulated_.scrollWindowUp(window, lines, attribute);
    if (lines > 0) {
        keepScroll({window, lines, true});
    }
}

void ShowMachine::scrollWindowDown(platform::Window window, int lines, std::uint8_t attribute) {
    count();
    emulated_.scrollWindowDown(window, lines, attribute);
    if (lines > 0) {
        keepScroll({window, lines, false});
    }
}

void ShowMachine::printString(std::span<const std::uint8_t> dollarTerminated) {
    count();
    emulated_.printString(dollarTerminated);
    continueKeyDue_ = true;
}

std::uint8_t ShowMachine::videoMode() {
    count();
    return emulated_.videoMode();
}
void ShowMachine::setCursor(platform::CursorPosition position) {
    count();
    emulated_.setCursor(position);
}
platform::CursorPosition ShowMachine::cursor() {
    count();
    return emulated_.cursor();
}
void ShowMachine::writeCharacter(std::uint8_t character, std::uint8_t attribute, int count) {
    this->count();
    emulated_.writeCharacter(character, attribute, count);
}
void ShowMachine::teletype(std::uint8_t character) {
    count();
    emulated_.teletype(character);
}
void ShowMachine::storeVideoWord(std::uint16_t segment, std::uint16_t offset, std::uint16_t word) {
    count();
    emulated_.storeVideoWord(segment, offset, word);
}
std::optional<platform::FileHandle> ShowMachine::createFile(std::string_view path) {
    count();
    return emulated_.createFile(path);
}
std::optional<platform::FileHandle> ShowMachine::openFile(std::string_view path) {
    count();
    return emulated_.openFile(path);
}
std::size_t ShowMachine::writeFile(platform::FileHandle handle,
                                   std::span<const std::uint8_t> bytes) {
    count();
    return emulated_.writeFile(handle, bytes);
}
bool ShowMachine::closeFile(platform::FileHandle handle) {
    count();
    return emulated_.closeFile(handle);
}
bool ShowMachine::runCommand(std::string_view commandText) {
    count();
    return emulated_.runCommand(commandText);
}
void ShowMachine::endProgram(int exitCode) {
    count();
    emulated_.endProgram(exitCode);
}

}  // namespace selfdoc::exporting
