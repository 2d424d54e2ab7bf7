// The emulated PC: every machine call counted and recorded, keys from the script, a virtual
// clock.
#include "platform/emulated/emulated_machine.h"

#include <algorithm>

namespace selfdoc::platform {

// Answers a viewer's machine calls from memory, so that a test can play a session and then look at
// what it left. Each override first calls count(), so a call past a budget throws before it
// changes the screen, the files or the clock. Cell writes and scrolls pass on to screen_ and leave
// a tally in journal_; file writes find their file through the handle that createFile or openFile
// gave. waitKey takes keys out of script_ and moves clock_ up to their tick, idle moves it by one,
// and peekKey and tickCount only look.
bool VideoJournal::empty() const {
    if (windowsBlanked != 0 || scrollsUp != 0 || scrollsDown != 0) {
        return false;
    }
    for (const int writes : cellWritesPerRow) {
        if (writes != 0) {
            return false;
        }
    }
    return true;
}

void EmulatedMachine::count() {
    ++calls_;
    // The mark is set by the first call that finds the script empty, not by the one that took the
    // last key. With a budget of 10 and the mark at call 100, calls 101 to 110 pass and call 111
    // throws.
    if (script_.empty() && !scriptRanOutAt_) {
        scriptRanOutAt_ = calls_;
    }
    if (budgetAfterScript_ && scriptRanOutAt_ && calls_ - *scriptRanOutAt_ > *budgetAfterScript_) {
        throw CallBudgetExceeded(calls_ - *scriptRanOutAt_);
    }
    // Before the first key lastKeyAt_ is 0, so this budget then counts from the start of the run.
    if (budgetBetweenKeys_ && calls_ - lastKeyAt_ > *budgetBetweenKeys_) {
        throw CallBudgetExceeded(calls_ - lastKeyAt_);
    }
}

void EmulatedMachine::checkOnScreen(int row, int column) {
    if (row < 0 || row >= screenRows || column < 0 || column >= screenColumns) {
        ++offScreenCalls_;
    }
}

void EmulatedMachine::addKeys(const std::vector<ScriptedKey>& keys) {
    script_.insert(script_.end(), keys.begin(), keys.end());
    // New keys lift the mark, so the budget after the script starts afresh when they too run out.
    // An empty list added to an empty script leaves the mark in place.
    if (!script_.empty()) {
        scriptRanOutAt_.reset();
    }
}

std::uint8_t EmulatedMachine::videoMode() {
    count();
    return mode_;
}

void EmulatedMachine::setCursor(CursorPosition position) {
    count();
    checkOnScreen(position.row, position.column);
    screen_.setCursor(position);
}

CursorPosition EmulatedMachine::cursor() {
    count();
    return screen_.cursor();
}

void EmulatedMachine::writeCharacter(std::uint8_t character, std::uint8_t attribute, int count) {
    // The parameter hides the method of the same name, hence this->.
    this->count();
    const CursorPosition at = screen_.cursor();
    // A run may wrap into the next row but not pass the last cell: from row 24, column 78, two
    // characters fit and a third counts as off the screen.
    if (at.row * screenColumns + at.column + count > CellScreen::cellCount) {
        ++offScreenCalls_;
    }
    // The whole run is charged to the row it starts in, even when it wraps. The row is read before
    // the write below.
    journal_.cellWritesPerRow[static_cast<std::size_t>(screen_.cursor().row)] += count;
    screen_.writeCharacter(character, attribute, count);
}

void EmulatedMachine::scrollWindowUp(Window window, int lines, std::uint8_t attribute) {
    count();
    ++(lines == 0 ? journal_.windowsBlanked : journal_.scrollsUp);
    screen_.scrollUp(window, lines, attribute);
}

void EmulatedMachine::scrollWindowDown(Window window, int lines, std::uint8_t attribute) {
    count();
    ++(lines == 0 ? journal_.windowsBlanked : journal_.scrollsDown);
    screen_.scrollDown(window, lines, attribute);
}

void EmulatedMachine::teletype(std::uint8_t character) {
    count();
    if (screen_.teletype(character)) {
        ++bells_;
    }
}

// Video memory of another segment than the one the mode displays is not on the screen.
void EmulatedMachine::storeVideoWord(std::uint16_t segment, std::uint16_t offset,
                                     std::uint16_t word) {
    count();
    // An offset counts bytes, two to a cell: offset 162 is cell 81, which is row 1, column 1. An
    // offset past the last cell counts as off the screen whichever segment it names.
    if (offset / 2 >= CellScreen::cellCount) {
        ++offScreenCalls_;
    }
    if (segment == shownSegment()) {
        if (offset / 2 < CellScreen::cellCount) {
            ++journal_.cellWritesPerRow[offset / 2 / screenColumns];
        }
        screen_.storeWord(offset, word);
    }
}

KeyResult<Key> EmulatedMachine::waitKey() {
    count();
    if (script_.empty()) {
        return KeyboardClosed{};
    }
    const ScriptedKey next = script_.front();
    // A key due after the stop tick stays in the script. The clock goes one tick past the stop, so
    // pastStop() holds from here on.
    if (stopTick_ && next.dueTick > *stopTick_) {
        clock_ = std::max(clock_, *stopTick_ + 1);
        return KeyboardClosed{};
    }
    script_.pop_front();
    // Waiting jumps the clock to the key's tick, but never back: a key due at 10 and taken at 20
    // leaves it at 20.
    clock_ = std::max(clock_, next.dueTick);
    lastKeyAt_ = calls_;
    return next.key;
}

KeyResult<std::optional<Key>> EmulatedMachine::peekKey() {
    count();
    // With a stop tick set, an empty script reads as no key yet, so a polling loop goes on to
    // idle, which ends the run by ClockStopped.
    if (script_.empty() && !stopTick_) {
        return KeyboardClosed{};
    }
    if (!script_.empty() && script_.front().dueTick <= clock_) {
        return std::optional<Key>(script_.front().key);
    }
    return std::optional<Key>{};
}

std::uint32_t EmulatedMachine::tickCount() {
    count();
    return clock_;
}

void EmulatedMachine::idle(WakeCondition) {
    count();
    ++clock_;
    if (pastStop()) {
        throw ClockStopped();
    }
}

void EmulatedMachine::printString(std::span<const std::uint8_t> dollarTerminated) {
    count();
    for (const std::uint8_t byte : dollarTerminated) {
        if (byte == '$') {
            break;
        }
        printed_.push_back(static_cast<char>(byte));
        // Each byte shown is a machine call of its own: "ab$" adds three calls, one for the string
        // and two here.
        teletype(byte);
    }
}

std::optional<FileHandle> EmulatedMachine::createFile(std::string_view path) {
    count();
    const std::string name(path);
    const auto existing = files_.find(name);
    if (name.empty() || (existing != files_.end() &&
                         (!existing->second.canCreate || existing->second.isProtected))) {
        return std::nullopt;
    }
    // Only the bytes go; an existing file keeps its room and closeFails settings.
    files_[name].bytes.clear();
    openFiles_[nextHandle_] = OpenFile{name};
    return nextHandle_++;
}

std::optional<FileHandle> EmulatedMachine::openFile(std::string_view path) {
    count();
    const std::string name(path);
    const auto existing = files_.find(name);
    if (existing == files_.end() || !existing->second.canOpen || existing->second.isProtected) {
        return std::nullopt;
    }
    openFiles_[nextHandle_] = OpenFile{name};
    return nextHandle_++;
}

// Each handle writes on from where its last write ended, over what the file held, as far
// as the file's room allows.
std::size_t EmulatedMachine::writeFile(FileHandle handle, std::span<const std::uint8_t> bytes) {
    count();
    const auto open = openFiles_.find(handle);
    if (open == openFiles_.end()) {
        return 0;
    }
    auto& file = files_[open->second.path];
    if (file.room) {
        // With room for 10 bytes and the position at 8, a write of 5 stores 2 and returns 2. The
        // inner min keeps the subtraction from wrapping when the position is already past the
        // room.
        const std::size_t left = *file.room - std::min(*file.room, open->second.position);
        bytes = bytes.first(std::min(bytes.size(), left));
    }
    auto& stored = file.bytes;
    const std::size_t end = open->second.position + bytes.size();
    // If the file was emptied through another handle meanwhile, the gap before this handle's
    // position fills with zeros.
    if (stored.size() < end) {
        stored.resize(end);
    }
    std::copy(bytes.begin(), bytes.end(),
              stored.begin() + static_cast<std::ptrdiff_t>(open->second.position));
    open->second.position = end;
    return bytes.size();
}

bool EmulatedMachine::closeFile(FileHandle handle) {
    count();
    const auto open = openFiles_.find(handle);
    if (open == openFiles_.end()) {
        return false;
    }
    const bool completed = !files_[open->second.path].closeFails;
    // The handle is gone even when the close reports failure, so a second close finds nothing and
    // returns false.
    openFiles_.erase(open);
    return completed;
}

bool EmulatedMachine::runCommand(std::string_view commandText) {
    count();
    commandsRun_.emplace_back(commandText);
    return commandsStart_;
}

void EmulatedMachine::endProgram(int exitCode) {
    count();
    exitCode_ = exitCode;
}

}  // namespace selfdoc::platform
