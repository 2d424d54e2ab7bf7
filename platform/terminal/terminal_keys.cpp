// The terminal machine's keys: the bytes read from the terminal (Ctrl-C and Ctrl-Z as the
// signals they stand for), the wait for a key and the look at the next, the keys dropped while
// the small-window notice stands, and a note on the status row until the next key.
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "platform/size_notice.h"
#include "platform/terminal/terminal_machine.h"

namespace selfdoc::platform::terminal {

// Raw mode lets Ctrl-C and Ctrl-Z arrive as bytes; in a terminal they are the reader's way
// out and aside, so they act as the signals they stand for and never reach the viewer.
void TerminalMachine::readInput() {
    constexpr std::uint8_t interruptByte = 0x03;
    constexpr std::uint8_t suspendByte = 0x1A;
    std::uint8_t buffer[256];
    const ssize_t count = ::read(session_.keyboardFd(), buffer, sizeof buffer);
    if (count == 0 || (count < 0 && errno != EINTR && errno != EAGAIN)) {
        closing_ = Closing::Gone;
        return;
    }
    for (ssize_t i = 0; i < count; ++i) {
        if (buffer[i] == interruptByte || buffer[i] == suspendByte) {
            flushScreen();
            ::raise(buffer[i] == interruptByte ? SIGINT : SIGTSTP);
            continue;
        }
        decoder_.feed(buffer[i]);
    }
}

// The reader cannot see what a key would do while the notice hides the screen, so no key
// reaches the viewer: those typed before it showed and not yet taken go too. The screen
// comes back as it was once the window is large enough again.
bool TerminalMachine::holdWhileTooSmall() {
    while (decoder_.next()) {
    }
    while (tooSmall_ && !closedForGood()) {
        writeOut();
        if (!pollInput(decoder_.waitingForMore() ? escapeDelayMs : -1) &&
            decoder_.waitingForMore()) {
            decoder_.timeOut();
        }
        while (const auto key = decoder_.next()) {
            if (leavesSizeNotice(*key)) {
                return false;
            }
        }
    }
    return true;
}

bool TerminalMachine::awaitUsableSize() {
    return !session_.usable() || holdWhileTooSmall();
}

// After a command the screen is painted whole again; the row under a note comes back.
void TerminalMachine::keyArrived() {
    if (handedOver_) {
        handedOver_ = false;
        painter_->invalidate(out_);
    }
    if (noteCovers_) {
        for (int column = 0; column < screenColumns; ++column) {
            cells_.storeWord(cellOffsetOf(statusRow, column),
                             (*noteCovers_)[static_cast<std::size_t>(column)]);
        }
        noteCovers_.reset();
    }
}

KeyResult<Key> TerminalMachine::waitKey() {
    if (!session_.usable() || closedForGood()) {
        return KeyboardClosed{};
    }
    if (closing_ == Closing::Woken) {
        closing_ = Closing::Open;  // the viewer waits again
    }
    flushScreen();
    while (true) {
        if (const auto key = decoder_.next()) {
            keyArrived();
            return *key;
        }
        if (wakePending_) {
            wakePending_ = false;
            closing_ = Closing::Woken;
            return KeyboardClosed{};
        }
        if (!awaitInput(decoder_.waitingForMore() ? escapeDelayMs : -1) &&
            decoder_.waitingForMore()) {
            decoder_.timeOut();
        }
        if (closedForGood()) {
            return KeyboardClosed{};
        }
    }
}

void TerminalMachine::noteUntilKey(std::string_view text) {
    std::array<std::uint16_t, screenColumns> covered{};
    for (int column = 0; column < screenColumns; ++column) {
        const Cell& cell = cells_.at(statusRow, column);
        covered[static_cast<std::size_t>(column)] =
            static_cast<std::uint16_t>(cell.character | (cell.attribute << 8));
        const auto shown = static_cast<std::size_t>(column) < text.size()
                               ? static_cast<std::uint8_t>(text[static_cast<std::size_t>(column)])
                               : std::uint8_t{' '};
        cells_.storeWord(cellOffsetOf(statusRow, column),
                         static_cast<std::uint16_t>(shown | (attribute::status << 8)));
    }
    if (!noteCovers_) {
        noteCovers_ = covered;  // a second note covers the first, not the viewer's row
    }
}

KeyResult<std::optional<Key>> TerminalMachine::peekKey() {
    if (!session_.usable() || closedForGood()) {
        return KeyboardClosed{};
    }
    if (!decoder_.front()) {
        awaitInput(0);
        if (closedForGood()) {
            return KeyboardClosed{};
        }
    }
    return decoder_.front();
}

}  // namespace selfdoc::platform::terminal
