// The terminal machine: raw mode, signals, the wake pipe, keys, the tick clock, and the DOS
// services on the host.
#include "platform/terminal/terminal_machine.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/host/write_all.h"
#include "platform/scan_codes.h"
#include "platform/size_notice.h"

namespace selfdoc::platform::terminal {
namespace {

constexpr int outputFd = STDOUT_FILENO;
// After the program, the cursor rests at the start of the row below the text, so that the
// shell's prompt does not overwrite the last text row.
constexpr CursorPosition restingPlace{screenRows - 1, 0};
constexpr std::uint8_t acceptedMode = 3;
constexpr std::uint8_t refusedMode = 0;  // no 80-column text mode: the viewer refuses it
constexpr int escapeDelayMs = 25;

// What a signal handler needs to give the terminal back: the modes from before, and the
// bytes that reset attributes, keypad and cursor. Signal handlers can reach nothing else,
// so this one record lives at file scope; it is written before any handler is installed.
struct TerminalRestore {
    int keyboardFd = STDIN_FILENO;
    termios saved{};
    bool raw = false;
    char resetBytes[256] = {};
    std::size_t resetLength = 0;
    int wakeRead = -1;
    int wakeWrite = -1;
};
TerminalRestore restore;

constexpr int endingSignals[] = {SIGTERM, SIGHUP, SIGQUIT, SIGINT, SIGSEGV,
                                 SIGBUS,  SIGFPE, SIGILL,  SIGABRT};

void giveTerminalBack() {
    if (restore.raw) {
        host::writeAll(outputFd, {reinterpret_cast<const std::uint8_t*>(restore.resetBytes),
                                  restore.resetLength});
        tcsetattr(restore.keyboardFd, TCSANOW, &restore.saved);
        restore.raw = false;
    }
}

void onEndingSignal(int signal) {
    giveTerminalBack();
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

// What the main loop learns through the wake pipe: the window changed, or the program
// has been continued after a stop and must take the terminal again.
constexpr char windowChanged = 'w';
constexpr char continued = 'c';

void wakeMainLoop(char why) {
    const int saved = errno;
    [[maybe_unused]] const auto written = ::write(restore.wakeWrite, &why, 1);
    errno = saved;
}

void onWindowChange(int) {
    wakeMainLoop(windowChanged);
}

// The terminal is given back before the stop; the stop itself is the default action,
// raised again with this handler out of the way. A stop the system discards (a process
// group with no shell to continue it) returns at once, and the terminal is taken again.
void onStop(int signal) {
    const int saved = errno;
    giveTerminalBack();
    struct sigaction defaultAction {};
    sigemptyset(&defaultAction.sa_mask);
    defaultAction.sa_handler = SIG_DFL;
    struct sigaction ours {};
    sigaction(signal, &defaultAction, &ours);
    sigset_t stopOnly;
    sigemptyset(&stopOnly);
    sigaddset(&stopOnly, signal);
    sigprocmask(SIG_UNBLOCK, &stopOnly, nullptr);
    ::raise(signal);
    sigaction(signal, &ours, nullptr);
    errno = saved;
    wakeMainLoop(continued);
}

void onContinue(int) {
    wakeMainLoop(continued);
}

void installHandlers() {
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    action.sa_handler = onEndingSignal;
    for (const int signal : endingSignals) {
        sigaction(signal, &action, nullptr);
    }
    action.sa_flags = SA_RESTART;
    action.sa_handler = onWindowChange;
    sigaction(SIGWINCH, &action, nullptr);
    action.sa_handler = onStop;
    sigaction(SIGTSTP, &action, nullptr);
    action.sa_handler = onContinue;
    sigaction(SIGCONT, &action, nullptr);
    ::signal(SIGPIPE, SIG_IGN);
}

std::optional<CursorPosition> windowSize() {
    winsize size{};
    if (ioctl(outputFd, TIOCGWINSZ, &size) != 0 || size.ws_row == 0) {
        return std::nullopt;
    }
    return CursorPosition{size.ws_row, size.ws_col};
}

void writeAll(int fd, const char* data, std::size_t length) {
    host::writeAll(fd, {reinterpret_cast<const std::uint8_t*>(data), length});
}

}  // namespace

TerminalMachine::TerminalMachine(TerminalOptions options, Capabilities caps)
    : options_(options), keyboardFd_(options_.keyboardFd), caps_(std::move(caps)) {
    if (!isatty(keyboardFd_) || !isatty(outputFd) || tcgetattr(keyboardFd_, &restore.saved) != 0) {
        return;
    }
    int wake[2];
    if (pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) {
        return;
    }
    restore.keyboardFd = keyboardFd_;
    restore.wakeRead = wake[0];
    restore.wakeWrite = wake[1];
    usable_ = true;
    // A whole screen's bytes, held once: the first paint and every repaint fit in it.
    constexpr std::size_t wholeScreenBytes = std::size_t{16} * 1024;
    out_.reserve(wholeScreenBytes);
    decoder_ = KeyDecoder(caps_.keys);
    const auto size = windowSize();
    painter_ = std::make_unique<Painter>(caps_, size ? size->row : screenRows);
    rememberResetBytes();
    installHandlers();
    enterRawMode();
    painter_->invalidate(out_);
    tooSmall_ = !bigEnoughForScreen(size);
    if (tooSmall_) {
        showSizeNotice(size);
    }
}

TerminalMachine::~TerminalMachine() {
    for (auto& [handle, file] : files_) {
        host::finishPrintJob(file.printJob);
    }
    if (raw_) {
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
// the shell expects them, and the cursor below the text. Written while no handler can use it
// half-made: the length is zero until the bytes are in place.
void TerminalMachine::rememberResetBytes() {
    const std::string reset =
        painter_->regionReset() + caps_.resetAttributes + caps_.keypadOff + caps_.cursorVisible +
        caps_.moveTo(restingPlace.row, restingPlace.column) + caps_.clearToEndOfLine;
    restore.resetLength = 0;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    std::memcpy(restore.resetBytes, reset.data(),
                std::min(reset.size(), sizeof restore.resetBytes));
    std::atomic_signal_fence(std::memory_order_seq_cst);
    restore.resetLength = std::min(reset.size(), sizeof restore.resetBytes);
}

void TerminalMachine::enterRawMode() {
    termios raw = restore.saved;
    raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR |
                                          ICRNL | IXON | IXOFF);
    raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    raw.c_cflag |= CS8;
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    tcsetattr(keyboardFd_, TCSANOW, &raw);
    raw_ = true;
    restore.raw = true;
    out_ += caps_.keypadOn;
}

void TerminalMachine::leaveRawMode() {
    std::string reset;
    painter_->leaveRegion(reset);
    painter_->resetAttributes(reset);
    reset += caps_.keypadOff + caps_.cursorVisible;
    writeAll(outputFd, reset.data(), reset.size());
    tcsetattr(keyboardFd_, TCSANOW, &restore.saved);
    raw_ = false;
    restore.raw = false;
}

// A stop from outside waits until these bytes are out, so that the terminal is given back
// between two escape sequences rather than inside one.
void TerminalMachine::writeOut() {
    if (out_.empty()) {
        return;
    }
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTSTP);
    sigset_t before;
    sigprocmask(SIG_BLOCK, &stop, &before);
    writeAll(outputFd, out_.data(), out_.size());
    sigprocmask(SIG_SETMASK, &before, nullptr);
    out_.clear();
}

void TerminalMachine::flushScreen(std::optional<CursorPosition> cursorAt) {
    if (usable_ && !tooSmall_ && !handedOver_) {
        painter_->paint(cells_, cursorAt.value_or(cells_.cursor()), out_);
    }
    writeOut();
}

std::uint8_t TerminalMachine::videoMode() {
    return usable_ ? acceptedMode : refusedMode;
}

// The cells before the move are painted first, so that the terminal can move its own rows.
void TerminalMachine::scrollWindow(Window window, int lines, std::uint8_t attribute, bool up) {
    const bool painting = usable_ && !tooSmall_ && !handedOver_;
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

// Raw mode lets Ctrl-C and Ctrl-Z arrive as bytes; in a terminal they are the reader's way
// out and aside, so they act as the signals they stand for and never reach the viewer.
void TerminalMachine::readInput() {
    constexpr std::uint8_t interruptByte = 0x03;
    constexpr std::uint8_t suspendByte = 0x1A;
    std::uint8_t buffer[256];
    const ssize_t count = ::read(keyboardFd_, buffer, sizeof buffer);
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

// After a stop the terminal's modes and contents are whatever the shell left: raw mode
// again, and every cell painted anew.
void TerminalMachine::takeTerminalAgain() {
    if (raw_) {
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
    pollfd fds[3] = {
        {keyboardFd_, POLLIN, 0}, {restore.wakeRead, POLLIN, 0}, {options_.wakeFd, POLLIN, 0}};
    const nfds_t watched = options_.wakeFd >= 0 ? 3 : 2;
    const int ready = ::poll(fds, watched, timeoutMs);
    if (ready < 0) {
        return errno == EINTR;
    }
    if (watched == 3 && (fds[2].revents & POLLIN) != 0) {
        wakePending_ = (options_.wakeWanted && options_.wakeWanted()) || wakePending_;
    }
    if ((fds[1].revents & POLLIN) != 0) {
        char drained[64];
        bool wasStopped = false;
        ssize_t count = 0;
        while ((count = ::read(restore.wakeRead, drained, sizeof drained)) > 0) {
            wasStopped =
                wasStopped || std::memchr(drained, continued, static_cast<std::size_t>(count));
        }
        if (wasStopped) {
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
    const auto size = windowSize();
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
            if (key->scanCode == scan::escape || key->character == 'q' || key->character == 'Q') {
                return false;
            }
        }
    }
    return true;
}

bool TerminalMachine::awaitUsableSize() {
    return !usable_ || holdWhileTooSmall();
}

KeyResult<Key> TerminalMachine::waitKey() {
    if (!usable_ || closedForGood()) {
        return KeyboardClosed{};
    }
    if (closing_ == Closing::Woken) {
        closing_ = Closing::Open;  // the viewer waits again
    }
    flushScreen();
    while (true) {
        if (const auto key = decoder_.next()) {
            if (handedOver_) {
                handedOver_ = false;
                painter_->invalidate(out_);
            }
            if (noteCovers_) {
                for (int column = 0; column < screenColumns; ++column) {
                    cells_.storeWord(
                        static_cast<std::uint16_t>(2 * (statusRow * screenColumns + column)),
                        (*noteCovers_)[static_cast<std::size_t>(column)]);
                }
                noteCovers_.reset();
            }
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
        cells_.storeWord(static_cast<std::uint16_t>(2 * (statusRow * screenColumns + column)),
                         static_cast<std::uint16_t>(shown | (attribute::status << 8)));
    }
    if (!noteCovers_) {
        noteCovers_ = covered;  // a second note covers the first, not the viewer's row
    }
}

KeyResult<std::optional<Key>> TerminalMachine::peekKey() {
    if (!usable_ || closedForGood()) {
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
    if (!usable_ || handedOver_) {
        // No screen of ours: the text goes to the terminal as it is, after what is there.
        writeOut();
        writeAll(outputFd, reinterpret_cast<const char*>(dollarTerminated.data()),
                 static_cast<std::size_t>(end - dollarTerminated.begin()));
    }
    for (auto byte = dollarTerminated.begin(); byte != end; ++byte) {
        teletype(*byte);
    }
}

FileHandle TerminalMachine::remember(OpenFile file) {
    files_[nextHandle_] = std::move(file);
    return nextHandle_++;
}

// The printer names go to the print spooler, started without a shell, its output discarded.
std::optional<FileHandle> TerminalMachine::openPrinter(std::string_view path) {
    auto job = host::startPrintJob(*host::printerDestination(path));
    if (!job) {
        return std::nullopt;
    }
    OpenFile printer;
    printer.printJob = *job;
    return remember(std::move(printer));
}

// A file is never written in place: the text goes to a new file beside it that replaces it
// only once complete, so a failure leaves it whole. Anything but a regular file is refused
// before it is opened, so nothing blocks.
std::optional<FileHandle> TerminalMachine::startReplacing(std::string_view path) {
    auto replacement = host::FileReplacement::start(std::string(path), std::nullopt);
    if (!replacement) {
        return std::nullopt;
    }
    OpenFile file;
    file.replacement = std::move(*replacement);
    return remember(std::move(file));
}

std::optional<FileHandle> TerminalMachine::createFile(std::string_view path) {
    return host::printerDestination(path) ? openPrinter(path) : startReplacing(path);
}

// Opening without cutting serves DOS's devices; here the same replacement serves both.
std::optional<FileHandle> TerminalMachine::openFile(std::string_view path) {
    return createFile(path);
}

std::size_t TerminalMachine::writeFile(FileHandle handle, std::span<const std::uint8_t> bytes) {
    const auto file = files_.find(handle);
    if (file == files_.end()) {
        return 0;
    }
    if (file->second.replacement) {
        return file->second.replacement->write(bytes);
    }
    return host::writeAll(file->second.printJob.fd, bytes);
}

// A printed file is complete once the spooler has taken it all; a replaced one once it is
// on the disk in place of the old.
bool TerminalMachine::closeFile(FileHandle handle) {
    auto file = files_.find(handle);
    if (file == files_.end()) {
        return false;
    }
    bool completed = true;
    if (file->second.replacement) {
        completed = file->second.replacement->finish().has_value();
    } else {
        completed = host::finishPrintJob(file->second.printJob);
    }
    files_.erase(file);
    return completed;
}

// The command gets the terminal in its normal modes, on the blue screen, and the text as
// one argument of /bin/sh -c. Afterwards nothing is painted over what it wrote until the
// reader has pressed a key.
bool TerminalMachine::runCommand(std::string_view commandText) {
    if (!usable_) {
        return false;
    }
    flushScreen();
    leaveRawMode();
    const std::string blue = painter_->sequenceFor(attribute::commandScreen);
    writeAll(outputFd, blue.data(), blue.size());
    const bool started = host::runShellCommand(commandText);
    enterRawMode();
    handedOver_ = true;
    writeOut();
    return started;
}

// The screen stays on the terminal as the viewer left it, with every mode given back.
void TerminalMachine::endProgram(int exitCode) {
    exitCode_ = exitCode;
    if (!usable_) {
        return;
    }
    flushScreen(restingPlace);
    leaveRawMode();
}

}  // namespace selfdoc::platform::terminal
