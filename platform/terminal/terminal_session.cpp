// The terminal session: the record the signal handlers reach, the handlers, raw mode and the
// wake pipe.
#include "platform/terminal/terminal_session.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

#include "platform/host/write_all.h"

namespace selfdoc::platform::terminal {
namespace {

constexpr int outputFd = STDOUT_FILENO;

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

}  // namespace

TerminalSession::TerminalSession(int keyboardFd) : keyboardFd_(keyboardFd) {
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
}

int TerminalSession::wakeFd() const {
    return restore.wakeRead;
}

bool TerminalSession::takeWakes() {
    char drained[64];
    bool wasStopped = false;
    ssize_t count = 0;
    while ((count = ::read(restore.wakeRead, drained, sizeof drained)) > 0) {
        wasStopped = wasStopped || std::memchr(drained, continued, static_cast<std::size_t>(count));
    }
    return wasStopped;
}

// Written while no handler can use it half-made: the length is zero until the bytes are in
// place.
void TerminalSession::setResetBytes(std::string_view bytes) {
    restore.resetLength = 0;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    std::memcpy(restore.resetBytes, bytes.data(),
                std::min(bytes.size(), sizeof restore.resetBytes));
    std::atomic_signal_fence(std::memory_order_seq_cst);
    restore.resetLength = std::min(bytes.size(), sizeof restore.resetBytes);
}

void TerminalSession::installHandlers() {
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

void TerminalSession::enterRawMode() {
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
}

void TerminalSession::leaveRawMode(std::string_view resetBytes) {
    write(resetBytes);
    tcsetattr(keyboardFd_, TCSANOW, &restore.saved);
    raw_ = false;
    restore.raw = false;
}

void TerminalSession::write(std::string_view bytes) {
    host::writeAll(outputFd, {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
}

void TerminalSession::writeUnbroken(std::string_view bytes) {
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTSTP);
    sigset_t before;
    sigprocmask(SIG_BLOCK, &stop, &before);
    write(bytes);
    sigprocmask(SIG_SETMASK, &before, nullptr);
}

std::optional<CursorPosition> TerminalSession::windowSize() {
    winsize size{};
    if (ioctl(outputFd, TIOCGWINSZ, &size) != 0 || size.ws_row == 0) {
        return std::nullopt;
    }
    return CursorPosition{size.ws_row, size.ws_col};
}

}  // namespace selfdoc::platform::terminal
