#include "platform/terminal/terminal_machine.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/scan_codes.h"

extern char** environ;

namespace selfdoc::platform::terminal {
namespace {

constexpr int outputFd = STDOUT_FILENO;
// After the program, the cursor rests at the start of the row below the text, so that the
// shell's prompt does not overwrite the last text row.
constexpr CursorPosition restingPlace{screenRows - 1, 0};
constexpr std::uint8_t acceptedMode = 3;
constexpr std::uint8_t refusedMode = 0;  // no 80-column text mode: the viewer refuses it
constexpr int escapeDelayMs = 25;
constexpr double ticksPerSecond = 1193182.0 / 65536.0;
constexpr std::uint8_t commandScreenAttribute = 0x1F;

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
        [[maybe_unused]] const auto written =
            ::write(outputFd, restore.resetBytes, restore.resetLength);
        tcsetattr(restore.keyboardFd, TCSANOW, &restore.saved);
        restore.raw = false;
    }
}

void onEndingSignal(int signal) {
    giveTerminalBack();
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

void onWindowChange(int) {
    const int saved = errno;
    [[maybe_unused]] const auto written = ::write(restore.wakeWrite, "w", 1);
    errno = saved;
}

void installHandlers() {
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    action.sa_handler = onEndingSignal;
    for (const int signal : endingSignals) {
        sigaction(signal, &action, nullptr);
    }
    action.sa_handler = onWindowChange;
    action.sa_flags = SA_RESTART;
    sigaction(SIGWINCH, &action, nullptr);
    ::signal(SIGPIPE, SIG_IGN);
}

std::optional<CursorPosition> windowSize() {
    winsize size{};
    if (ioctl(outputFd, TIOCGWINSZ, &size) != 0 || size.ws_row == 0) {
        return std::nullopt;
    }
    return CursorPosition{size.ws_row, size.ws_col};
}

bool bigEnough(const std::optional<CursorPosition>& size) {
    return size && size->row >= screenRows && size->column >= screenColumns;
}

void writeAll(int fd, const char* data, std::size_t length) {
    while (length > 0) {
        const ssize_t written = ::write(fd, data, length);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return;
        }
        data += written;
        length -= static_cast<std::size_t>(written);
    }
}

// "LPT1" and "LPT2" in any letter case, as DOS's printer devices were named.
std::optional<std::string> printerDestination(std::string_view path) {
    if (path.size() != 4) {
        return std::nullopt;
    }
    std::string upper(path);
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    if (upper == "LPT1") {
        return std::string();  // the spooler's default destination
    }
    if (upper == "LPT2") {
        return std::string("LPT2");
    }
    return std::nullopt;
}

// Spawns a program with the default signal dispositions and an empty signal mask; the
// descriptors the caller names replace the child's standard input and output.
pid_t spawn(const char* program, std::vector<std::string> arguments, int childInput,
            int childOutput, bool searchPath) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (childInput >= 0) {
        posix_spawn_file_actions_adddup2(&actions, childInput, STDIN_FILENO);
    }
    if (childOutput >= 0) {
        posix_spawn_file_actions_adddup2(&actions, childOutput, STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, childOutput, STDERR_FILENO);
    }
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (const int signal : {SIGPIPE, SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGWINCH}) {
        sigaddset(&defaults, signal);
    }
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int failed =
        searchPath ? posix_spawnp(&pid, program, &actions, &attributes, argv.data(), environ)
                   : posix_spawn(&pid, program, &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    return failed == 0 ? pid : -1;
}

// Waits for the child; false when it could not be run or did not end with status 0.
bool waitFor(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            return false;
        }
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

TerminalMachine::TerminalMachine(TerminalOptions options)
    : options_(std::move(options)),
      keyboardFd_(options_.keyboardFd),
      started_(std::chrono::steady_clock::now()) {
    if (!isatty(keyboardFd_) || !isatty(outputFd)) {
        return;
    }
    auto description = loadDescription(std::getenv("TERM"));
    if (!description || tcgetattr(keyboardFd_, &restore.saved) != 0) {
        return;
    }
    caps_ = std::move(description->caps);
    descriptionNote_ = std::move(description->note);
    int wake[2];
    if (pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) {
        return;
    }
    restore.keyboardFd = keyboardFd_;
    restore.wakeRead = wake[0];
    restore.wakeWrite = wake[1];
    usable_ = true;
    decoder_ = KeyDecoder(caps_->keys);
    const auto size = windowSize();
    painter_ = std::make_unique<Painter>(*caps_, size ? size->row : screenRows);
    rememberResetBytes();
    installHandlers();
    enterRawMode();
    painter_->invalidate(out_);
    tooSmall_ = !bigEnough(size);
    if (tooSmall_) {
        showSizeNotice(size);
    }
}

TerminalMachine::~TerminalMachine() {
    for (auto& [handle, file] : files_) {
        ::close(file.fd);
        if (file.spooler > 0) {
            waitFor(file.spooler);
        }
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
    const std::string reset = painter_->regionReset() + caps_->resetAttributes + caps_->keypadOff +
                              caps_->cursorVisible +
                              caps_->moveTo(restingPlace.row, restingPlace.column);
    restore.resetLength = 0;
    std::memcpy(restore.resetBytes, reset.data(),
                std::min(reset.size(), sizeof restore.resetBytes));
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
    out_ += caps_->keypadOn;
}

void TerminalMachine::leaveRawMode() {
    std::string reset;
    painter_->leaveRegion(reset);
    painter_->resetAttributes(reset);
    reset += caps_->keypadOff + caps_->cursorVisible;
    writeAll(outputFd, reset.data(), reset.size());
    tcsetattr(keyboardFd_, TCSANOW, &restore.saved);
    raw_ = false;
    restore.raw = false;
}

void TerminalMachine::writeOut() {
    writeAll(outputFd, out_.data(), out_.size());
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
    if (segment == 0xB800) {
        cells_.storeWord(offset, word);
    }
}

void TerminalMachine::readInput() {
    std::uint8_t buffer[256];
    const ssize_t count = ::read(keyboardFd_, buffer, sizeof buffer);
    if (count == 0 || (count < 0 && errno != EINTR && errno != EAGAIN)) {
        throw KeyboardClosed();
    }
    for (ssize_t i = 0; i < count; ++i) {
        decoder_.feed(buffer[i]);
    }
}

bool TerminalMachine::awaitInput(int timeoutMs) {
    pollfd fds[2] = {{keyboardFd_, POLLIN, 0}, {restore.wakeRead, POLLIN, 0}};
    const int ready = ::poll(fds, 2, timeoutMs);
    if (ready < 0) {
        return errno == EINTR;
    }
    if ((fds[1].revents & POLLIN) != 0) {
        char drained[64];
        while (::read(restore.wakeRead, drained, sizeof drained) > 0) {
        }
        checkWindowSize();
        flushScreen();
    }
    if ((fds[0].revents & POLLIN) != 0) {
        readInput();
        return true;
    }
    if ((fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
        throw KeyboardClosed();
    }
    return ready > 0;
}

// Too small a window shows a notice in place of the screen; once large enough again, the
// whole screen is painted from the cells.
void TerminalMachine::checkWindowSize() {
    const auto size = windowSize();
    const bool small = !bigEnough(size);
    if (size) {
        painter_->setTerminalRows(size->row, out_);
        rememberResetBytes();
    }
    if (small) {
        showSizeNotice(size);
    } else if (tooSmall_) {
        painter_->invalidate(out_);
    }
    tooSmall_ = small;
}

void TerminalMachine::showSizeNotice(const std::optional<CursorPosition>& size) {
    painter_->invalidate(out_);
    out_ += "selfdoc needs a window of at least 80x25";
    if (size) {
        out_ += "; this one is " + std::to_string(size->column) + "x" + std::to_string(size->row);
    }
    out_ += awaitingStart_ ? ".\r\nMake it larger, or press Esc or q to leave." : ".";
}

bool TerminalMachine::awaitUsableSize() {
    awaitingStart_ = true;
    if (usable_ && tooSmall_) {
        showSizeNotice(windowSize());
    }
    while (usable_ && tooSmall_) {
        writeOut();
        if (!awaitInput(decoder_.waitingForMore() ? escapeDelayMs : -1) &&
            decoder_.waitingForMore()) {
            decoder_.timeOut();
        }
        while (const auto key = decoder_.next()) {
            if (key->scanCode == scan::escape || key->character == 'q' || key->character == 'Q') {
                awaitingStart_ = false;
                return false;
            }
        }
    }
    awaitingStart_ = false;
    return true;
}

Key TerminalMachine::waitKey() {
    if (!usable_) {
        throw KeyboardClosed();
    }
    flushScreen();
    while (true) {
        if (const auto key = decoder_.next()) {
            if (handedOver_) {
                handedOver_ = false;
                painter_->invalidate(out_);
            }
            return *key;
        }
        if (!awaitInput(decoder_.waitingForMore() ? escapeDelayMs : -1) &&
            decoder_.waitingForMore()) {
            decoder_.timeOut();
        }
    }
}

std::optional<Key> TerminalMachine::peekKey() {
    if (!usable_) {
        throw KeyboardClosed();
    }
    if (!decoder_.front()) {
        awaitInput(0);
    }
    return decoder_.front();
}

std::uint32_t TerminalMachine::tickCount() {
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - started_;
    return static_cast<std::uint32_t>(std::floor(elapsed.count() * ticksPerSecond));
}

std::chrono::steady_clock::time_point TerminalMachine::tickAt(std::uint32_t tick) {
    const std::uint32_t now = tickCount();
    const std::uint32_t ahead = tick - now;  // the count wraps as the BIOS count does
    if (ahead == 0 || ahead > 0x80000000u) {
        return started_;
    }
    const std::chrono::duration<double> at((static_cast<double>(now) + ahead) / ticksPerSecond);
    return started_ + std::chrono::duration_cast<std::chrono::steady_clock::duration>(at);
}

// Blocks until new input arrives or the tick the loop waits for is due, also when a key
// already waits: a loop that waits for the clock does not look at the keys, and must not
// spin on them. A loop that waits for a key alone sleeps until one comes. An escape sequence
// left incomplete for the escape delay is taken as it stands.
void TerminalMachine::idle(WakeCondition until) {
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
    constexpr long long longestWaitMs = 24LL * 60 * 60 * 1000;
    const auto wait = tickAt(*until.tick) - std::chrono::steady_clock::now();
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(wait).count();
    awaitInput(static_cast<int>(std::clamp<long long>(ms, 0, longestWaitMs)));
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
    files_[nextHandle_] = file;
    return nextHandle_++;
}

// The printer names go to the print spooler, started without a shell, its output discarded.
std::optional<FileHandle> TerminalMachine::openPrinter(std::string_view path) {
    const auto destination = printerDestination(path);
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) {
        return std::nullopt;
    }
    const int devNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    std::vector<std::string> arguments{"lp", "-s"};
    if (!destination->empty()) {
        arguments.insert(arguments.end(), {"-d", *destination});
    }
    const pid_t pid = spawn("lp", arguments, pipeFds[0], devNull, true);
    ::close(pipeFds[0]);
    if (devNull >= 0) {
        ::close(devNull);
    }
    if (pid < 0) {
        ::close(pipeFds[1]);
        return std::nullopt;
    }
    return remember({pipeFds[1], pid});
}

std::optional<FileHandle> TerminalMachine::createFile(std::string_view path) {
    if (printerDestination(path)) {
        return openPrinter(path);
    }
    const std::string name(path);
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    return fd < 0 ? std::nullopt : std::optional(remember({fd, -1}));
}

std::optional<FileHandle> TerminalMachine::openFile(std::string_view path) {
    if (printerDestination(path)) {
        return openPrinter(path);
    }
    const std::string name(path);
    const int fd = ::open(name.c_str(), O_RDWR | O_CLOEXEC);
    return fd < 0 ? std::nullopt : std::optional(remember({fd, -1}));
}

// A short write or an interrupted one is no failure: the rest is written until done or a
// real error stops it.
std::size_t TerminalMachine::writeFile(FileHandle handle, std::span<const std::uint8_t> bytes) {
    const auto file = files_.find(handle);
    if (file == files_.end()) {
        return 0;
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(file->second.fd, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            break;
        }
        done += static_cast<std::size_t>(written);
    }
    return done;
}

void TerminalMachine::closeFile(FileHandle handle) {
    const auto file = files_.find(handle);
    if (file == files_.end()) {
        return;
    }
    ::close(file->second.fd);
    if (file->second.spooler > 0) {
        waitFor(file->second.spooler);
    }
    files_.erase(file);
}

// The command gets the terminal in its normal modes, on the blue screen, and the text as
// one argument of /bin/sh -c. Afterwards nothing is painted over what it wrote until the
// reader has pressed a key.
bool TerminalMachine::runCommand(std::string_view commandText) {
    if (!options_.commandsAllowed) {
        const std::string notice =
            "This document asks to run the command: " + std::string(commandText) +
            "\r\nIt was not run. " + options_.howToAllowCommands + "\r\n";
        for (const char c : notice) {
            teletype(static_cast<std::uint8_t>(c));
        }
        return false;
    }
    if (!usable_) {
        return false;
    }
    flushScreen();
    leaveRawMode();
    const std::string blue = painter_->sequenceFor(commandScreenAttribute);
    writeAll(outputFd, blue.data(), blue.size());
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction oldInt {};
    struct sigaction oldQuit {};
    sigaction(SIGINT, &ignore, &oldInt);
    sigaction(SIGQUIT, &ignore, &oldQuit);
    const pid_t pid = spawn("/bin/sh", {"sh", "-c", std::string(commandText)}, -1, -1, false);
    if (pid > 0) {
        waitFor(pid);
    }
    sigaction(SIGINT, &oldInt, nullptr);
    sigaction(SIGQUIT, &oldQuit, nullptr);
    enterRawMode();
    handedOver_ = true;
    writeOut();
    return pid > 0;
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
