// The terminal machine: the screen painted before each wait, the wait for input and the tick
// clock, the small-window notice, and the DOS services on the host. The keys are in
// terminal_keys.cpp; the terminal's modes and signals are the session's
// (terminal_session.cpp), the open files the host's (platform/host/open_files.cpp).
#include "platform/terminal/terminal_machine.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "platform/host/host_files.h"
#include "platform/size_notice.h"

namespace selfdoc::platform::terminal {
TerminalMachine::TerminalMachine(TerminalOptions options, Capabilities caps)
    : options_(options), session_(options_.keyboardFd), caps_(std::move(caps)) {
    // The program's own file is never the text's destination: T with its name, or a link's,
    // would replace the program by its document.
    files_.protectedFiles().protectProgram(host::fileIdentity(host::ownProgramPath));
    if (!session_.usable()) {
        return;
    }
    // A whole screen's bytes, held once: the first paint and every repaint fit in it.
    constexpr std::size_t wholeScreenBytes = std::size_t{16} * 1024;
    out_.reserve(wholeScreenBytes);
    decoder_ = KeyDecoder(caps_.keys);
    const auto size = TerminalSession::windowSize();
    painter_ = std::make_unique<Painter>(caps_, size ? size->row : screenRows);
    rememberResetBytes();
    session_.installHandlers();
    enterRawMode();
    painter_->invalidate(out_);
    tooSmall_ = !bigEnoughForScreen(size);
    if (tooSmall_) {
        showSizeNotice(size);
    }
}

TerminalMachine::~TerminalMachine() {
    files_.abandon();
    if (session_.raw()) {
        if (tooSmall_) {
            out_ += "\r\n";
            writeOut();
        } else {
            flushScreen(restingPlace);
        }
        leaveRawMode();
    }
}

// What a signal handler sends: the whole height to scroll, attributes, keypad and cursor as
// the shell expects them, and the cursor below the text.
void TerminalMachine::rememberResetBytes() {
    const std::string reset =
        painter_->regionReset() + caps_.resetAttributes + caps_.keypadOff + caps_.cursorVisible +
        caps_.moveTo(restingPlace.row, restingPlace.column) + caps_.clearToEndOfLine;
    session_.setResetBytes(reset);
}

void TerminalMachine::enterRawMode() {
    session_.enterRawMode();
    out_ += caps_.keypadOn;
}

void TerminalMachine::leaveRawMode() {
    std::string reset;
    painter_->leaveRegion(reset);
    painter_->resetAttributes(reset);
    reset += caps_.keypadOff + caps_.cursorVisible;
    session_.leaveRawMode(reset);
}

void TerminalMachine::writeOut() {
    if (out_.empty()) {
        return;
    }
    TerminalSession::writeUnbroken(out_);
    out_.clear();
}

void TerminalMachine::flushScreen(std::optional<CursorPosition> cursorAt) {
    if (session_.usable() && !tooSmall_ && !handedOver_) {
        painter_->paint(cells_, cursorAt.value_or(cells_.cursor()), out_);
    }
    writeOut();
}

std::uint8_t TerminalMachine::videoMode() {
    return session_.usable() ? colourTextMode : refusedMode;
}

// The cells before the move are painted first, so that the terminal can move its own rows.
void TerminalMachine::scrollWindow(Window window, int lines, std::uint8_t attribute, bool up) {
    const bool painting = session_.usable() && !tooSmall_ && !handedOver_;
    if (painting && lines > 0) {
        painter_->paint(cells_, cells_.cursor(), out_);
    }
    if (up) {
        cells_.scrollUp(window, lines, attribute);
    } else {
        cells_.scrollDown(window, lines, attribute);
    }
    if (painting) {
        painter_->scroll(window, lines, up, out_);
    }
}

void TerminalMachine::scrollWindowUp(Window window, int lines, std::uint8_t attribute) {
    scrollWindow(window, lines, attribute, true);
}

void TerminalMachine::scrollWindowDown(Window window, int lines, std::uint8_t attribute) {
    scrollWindow(window, lines, attribute, false);
}

void TerminalMachine::teletype(std::uint8_t character) {
    if (cells_.teletype(character)) {
        out_ += '\a';
    }
}

// The direct path stores into the same cells; there is no retrace to wait for.
void TerminalMachine::storeVideoWord(std::uint16_t segment, std::uint16_t offset,
                                     std::uint16_t word) {
    if (segment == colourVideoSegment) {
        cells_.storeWord(offset, word);
    }
}

// After a stop the terminal's modes and contents are whatever the shell left: raw mode
// again, and every cell painted anew.
void TerminalMachine::takeTerminalAgain() {
    if (session_.raw()) {
        enterRawMode();
    }
    painter_->invalidate(out_);
}

bool TerminalMachine::awaitInput(int timeoutMs) {
    const bool arrived = pollInput(timeoutMs);
    if (tooSmall_ && !closedForGood() && !holdWhileTooSmall()) {
        closing_ = Closing::LeftAtSizeNotice;
    }
    return arrived && !closedForGood();
}

bool TerminalMachine::pollInput(int timeoutMs) {
    pollfd fds[3] = {{session_.keyboardFd(), POLLIN, 0},
                     {session_.wakeFd(), POLLIN, 0},
                     {options_.wakeFd, POLLIN, 0}};
    const nfds_t watched = options_.wakeFd >= 0 ? 3 : 2;
    const int ready = ::poll(fds, watched, timeoutMs);
    if (ready < 0) {
        return errno == EINTR;
    }
    if (watched == 3 && (fds[2].revents & POLLIN) != 0) {
        wakePending_ = (options_.wakeWanted && options_.wakeWanted()) || wakePending_;
    }
    if ((fds[1].revents & POLLIN) != 0) {
        if (session_.takeWakes()) {
            takeTerminalAgain();
        }
        checkWindowSize();
        flushScreen();
    }
    if ((fds[0].revents & POLLIN) != 0) {
        readInput();
        return !closedForGood();
    }
    if ((fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
        closing_ = Closing::Gone;
        return false;
    }
    return ready > 0;
}

// After a resize the terminal's contents are unknown (it may have moved, cut or wrapped
// them), whatever size it went to: the whole screen is painted from the cells, or a notice
// stands in its place while the window is too small.
void TerminalMachine::checkWindowSize() {
    const auto size = TerminalSession::windowSize();
    const bool small = !bigEnoughForScreen(size);
    if (size) {
        painter_->setTerminalRows(size->row, out_);
        rememberResetBytes();
    }
    painter_->invalidate(out_);
    if (small) {
        showSizeNotice(size);
    }
    tooSmall_ = small;
}

// On a terminal just cleared. Each row is placed by its address: a row of the window's full
// width leaves the cursor where terminals differ.
void TerminalMachine::showSizeNotice(const std::optional<CursorPosition>& size) {
    const std::vector<std::string> rows = sizeNoticeRows(size);
    for (std::size_t row = 0; row < rows.size(); ++row) {
        out_ += caps_.moveTo(static_cast<int>(row), 0) + rows[row];
    }
}

std::uint32_t TerminalMachine::tickCount() {
    return clock_.now();
}

// Blocks until new input arrives or the tick the loop waits for is due, also when a key
// already waits: a loop that waits for the clock does not look at the keys, and must not
// spin on them. A loop that waits for a key alone sleeps until one comes. An escape sequence
// left incomplete for the escape delay is taken as it stands.
void TerminalMachine::idle(WakeCondition until) {
    if (closedForGood()) {
        sleepUntil(until);  // a wait for the clock still takes its time; no key can come
        return;
    }
    flushScreen();
    if (decoder_.waitingForMore()) {
        if (!awaitInput(escapeDelayMs)) {
            decoder_.timeOut();
        }
        return;
    }
    if (!until.tick) {
        awaitInput(-1);
        return;
    }
    awaitInput(static_cast<int>(clock_.millisecondsUntil(*until.tick)));
}

void TerminalMachine::sleepUntil(WakeCondition until) {
    if (until.tick) {
        ::poll(nullptr, 0, static_cast<int>(clock_.millisecondsUntil(*until.tick)));
    }
}

void TerminalMachine::printString(std::span<const std::uint8_t> dollarTerminated) {
    const auto end = std::find(dollarTerminated.begin(), dollarTerminated.end(), '$');
    if (!session_.usable() || handedOver_) {
        // No screen of ours: the text goes to the terminal as it is, after what is there.
        writeOut();
        TerminalSession::write({reinterpret_cast<const char*>(dollarTerminated.data()),
                                static_cast<std::size_t>(end - dollarTerminated.begin())});
    }
    for (auto byte = dollarTerminated.begin(); byte != end; ++byte) {
        teletype(*byte);
    }
}

std::optional<FileHandle> TerminalMachine::createFile(std::string_view path) {
    return files_.create(path);
}

// Opening without cutting serves DOS's devices; here the same replacement serves both.
std::optional<FileHandle> TerminalMachine::openFile(std::string_view path) {
    return files_.create(path);
}

std::size_t TerminalMachine::writeFile(FileHandle handle, std::span<const std::uint8_t> bytes) {
    return files_.write(handle, bytes);
}

bool TerminalMachine::closeFile(FileHandle handle) {
    return files_.close(handle);
}

// The command gets the terminal in its normal modes, on the blue screen with the cursor
// where it starts, and the text as one argument of /bin/sh -c. Afterwards nothing is
// painted over what it wrote until the reader has pressed a key.
bool TerminalMachine::runCommand(std::string_view commandText) {
    if (!session_.usable()) {
        return false;
    }
    const CommandStart start = commandStartOn(cells_);
    flushScreen(start.cursor);
    leaveRawMode();
    const std::string blue = painter_->sequenceFor(start.attribute);
    TerminalSession::write(blue);
    const bool started = host::runShellCommand(commandText);
    enterRawMode();
    handedOver_ = true;
    writeOut();
    return started;
}

// The screen stays on the terminal as the viewer left it, with every mode given back.
void TerminalMachine::endProgram(int exitCode) {
    exitCode_ = exitCode;
    if (!session_.usable()) {
        return;
    }
    flushScreen(restingPlace);
    leaveRawMode();
}

}  // namespace selfdoc::platform::terminal
