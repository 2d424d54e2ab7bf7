// The pseudo-terminal behind libvterm, with its scrollback, for end-to-end tests.
#include "e2e/pty_terminal.h"

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>
#include <vterm.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iostream>
#include <stdexcept>

#include "e2e/run_program.h"
#include "e2e/test_time.h"
#include "platform/cp437.h"
#include "platform/host/write_all.h"
#include "platform/utf8.h"

namespace selfdoc::testing {

// Starts the program on the slave side of a pseudo-terminal and reads it from the master side.
// What pump() reads goes two ways: raw into output_, and into libvterm, whose screen row(),
// colours() and the other queries inspect. Nothing is read in the background, so those queries
// show the program's state only as of the last wait. The waits are loops around pump() with
// deadlines stretched by scaledDeadline(). status_ holds the wait status once waitForExit() has
// reaped the child.
PtyTerminal::PtyTerminal(const std::vector<std::string>& command, int rows, int columns,
                         const std::vector<std::string>& environment)
    : columns_(columns) {
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    int slave = -1;
    if (openpty(&master_, &slave, nullptr, nullptr, &size) != 0) {
        throw std::runtime_error("openpty failed");
    }
    // Read before the fork, so that the program cannot have changed the modes yet.
    tcgetattr(slave, &initialModes_);
    child_ = fork();
    if (child_ < 0) {
        close(slave);
        close(master_);
        throw std::runtime_error("fork failed");
    }
    if (child_ == 0) {
        close(master_);
        // Makes the slave the controlling terminal of a new session and standard input, output and
        // error, so /dev/tty and window size signals reach the program.
        login_tty(slave);
        clearenv();
        for (const std::string& variable : environment) {
            // putenv keeps the pointer instead of copying, which holds here because the strings
            // outlive the exec.
            putenv(const_cast<char*>(variable.c_str()));
        }
        // Set last and with overwrite, so it wins over a LANG in the given environment.
        setenv("LANG", "C.UTF-8", 1);
        execCommand(command);
    }
    // While the parent held the slave open, the master would never report a hangup after the
    // program's end.
    close(slave);
    vterm_ = vterm_new(rows, columns);
    vterm_set_utf8(vterm_, 1);
    screen_ = vterm_obtain_screen(vterm_);
    // Static because libvterm keeps the pointer to this table beyond the constructor. The lambdas
    // capture nothing, as C callbacks must, and get the object through user.
    static const VTermScreenCallbacks keepScrollback = {
        .damage = nullptr,
        .moverect = nullptr,
        .movecursor = nullptr,
        .settermprop = nullptr,
        .bell = nullptr,
        .resize = nullptr,
        .sb_pushline =
            [](int cells, const VTermScreenCell* row, void* user) {
                auto& lines = static_cast<PtyTerminal*>(user)->scrollback_;
                constexpr std::size_t mostLines = 1000;
                // At 1000 rows the oldest is dropped for the new one.
                if (lines.size() == mostLines) {
                    lines.erase(lines.begin());
                }
                lines.emplace_back(reinterpret_cast<const char*>(row),
                                   static_cast<std::size_t>(cells) * sizeof(VTermScreenCell));
                return 1;
            },
        .sb_popline =
            [](int cells, VTermScreenCell* row, void* user) {
                auto& lines = static_cast<PtyTerminal*>(user)->scrollback_;
                if (lines.empty()) {
                    // Zero tells libvterm that there is no row to bring back.
                    return 0;
                }
                const std::string& last = lines.back();
                // The window may have changed its width since the row was saved: of 80 saved
                // cells, a row of 60 takes the first 60, and a row of 100 takes all 80 and keeps
                // 20 blanks.
                const std::size_t kept = std::min(last.size() / sizeof(VTermScreenCell),
                                                  static_cast<std::size_t>(cells));
                for (int i = 0; i < cells; ++i) {
                    row[i] = VTermScreenCell{};
                    // libvterm steps along a returned row by cell widths, so a blank needs width
                    // 1, not 0.
                    row[i].width = 1;
                }
                std::memcpy(static_cast<void*>(row), last.data(), kept * sizeof(VTermScreenCell));
                lines.pop_back();
                return 1;
            },
    };
    vterm_screen_set_callbacks(screen_, &keepScrollback, this);
    vterm_screen_reset(screen_, 1);
}

PtyTerminal::~PtyTerminal() {
    // A child that was already reaped is left alone: its process number may belong to another
    // process by now.
    if (!status_ && child_ > 0) {
        kill(child_, SIGKILL);
        waitForChild(child_, std::chrono::seconds(5));
    }
    close(master_);
    vterm_free(vterm_);
}

void PtyTerminal::send(std::string_view bytes) {
    platform::host::writeAll(master_,
                             {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
}

// Does one read of at most 4096 bytes, waiting up to timeoutMs for it. A timeout, an interrupted
// poll or a failed read leaves everything as it was, so callers loop.
void PtyTerminal::pump(int timeoutMs) {
    pollfd fd{master_, POLLIN, 0};
    if (poll(&fd, 1, timeoutMs) <= 0) {
        return;
    }
    char buffer[4096];
    const ssize_t count = read(master_, buffer, sizeof buffer);
    if (count > 0) {
        output_.append(buffer, static_cast<std::size_t>(count));
        vterm_input_write(vterm_, buffer, static_cast<std::size_t>(count));
    }
}

bool PtyTerminal::waitFor(const std::function<bool()>& condition,
                          std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + scaledDeadline(timeout);
    // The condition comes before the deadline, so one that already holds needs no read, and output
    // from the last pump still counts.
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            std::cerr << "The terminal never showed what the test waited for: it "
                      << describeWait(timeout) << "\n";
            return false;
        }
        pump(20);
    }
    return true;
}

void PtyTerminal::waitForQuiet(std::chrono::milliseconds quiet, std::chrono::milliseconds timeout) {
    // A slower machine pauses longer between the parts of one screen, too.
    quiet = scaledDeadline(quiet);
    const auto deadline = std::chrono::steady_clock::now() + scaledDeadline(timeout);
    auto lastOutput = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() < deadline) {
        const std::size_t before = output_.size();
        // Polling in quarters notices silence soon after it is long enough: for a scaled quiet of
        // 100 ms each pump waits at most 26 ms, and four silent ones make 104.
        pump(static_cast<int>(quiet.count() / 4 + 1));
        const auto now = std::chrono::steady_clock::now();
        if (output_.size() != before) {
            lastOutput = now;
        } else if (now - lastOutput >= quiet) {
            return;
        }
    }
}

void PtyTerminal::readFor(std::chrono::milliseconds duration) {
    const auto deadline = std::chrono::steady_clock::now() + scaledDeadline(duration);
    while (std::chrono::steady_clock::now() < deadline) {
        pump(10);
    }
}

bool PtyTerminal::waitForText(int r, std::string_view text) {
    return waitFor([&] { return row(r).find(text) != std::string::npos; });
}

bool PtyTerminal::waitForRowToChange(int r, std::chrono::milliseconds timeout) {
    // Taken from the screen as last read, so output still unread counts as a change.
    const std::string before = row(r);
    return waitFor([&] { return row(r) != before; }, timeout);
}

std::optional<int> PtyTerminal::waitForExit(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + scaledDeadline(timeout);
    while (!status_ && std::chrono::steady_clock::now() < deadline) {
        // Reading goes on while waiting, since a program blocked on a full terminal buffer could
        // not end.
        pump(20);
        int status = 0;
        // The raw wait status is kept, not the exit code. Later calls skip the loop, as a child
        // can be reaped only once.
        if (waitpid(child_, &status, WNOHANG) == child_) {
            status_ = status;
        }
    }
    pump(50);
    if (!status_) {
        std::cerr << "The program did not end: the test " << describeWait(timeout) << "\n";
    }
    return status_;
}

void PtyTerminal::resize(int rows, int columns) {
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    // The kernel sends SIGWINCH to the terminal's foreground process group when the size differs.
    ioctl(master_, TIOCSWINSZ, &size);
    // This may call the scrollback callbacks, which move rows out of or back into scrollback_.
    vterm_set_size(vterm_, rows, columns);
    columns_ = columns;
}

void PtyTerminal::signal(int number) {
    kill(child_, number);
}

// Cells never written become spaces, so the text spans the full width: "first" in 80 columns comes
// back with 75 spaces behind it.
std::string PtyTerminal::row(int r) const {
    std::string text;
    for (int column = 0; column < columns_; ++column) {
        VTermScreenCell cell{};
        vterm_screen_get_cell(screen_, VTermPos{r, column}, &cell);
        platform::utf8::append(text,
                               cell.chars[0] == 0 ? U' ' : static_cast<char32_t>(cell.chars[0]));
    }
    return text;
}

// Each row is searched by itself, so text that wraps onto the next row is not found.
bool PtyTerminal::holds(std::string_view text) const {
    int rows = 0;
    int columns = 0;
    vterm_get_size(vterm_, &rows, &columns);
    for (int r = 0; r < rows; ++r) {
        if (row(r).find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

CellColours PtyTerminal::colours(int r, int column) const {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{r, column}, &cell);
    const auto index = [](const VTermColor& colour) {
        // Direct RGB colours give -1 just as the defaults do; only palette colours have an index.
        if (VTERM_COLOR_IS_DEFAULT_FG(&colour) || VTERM_COLOR_IS_DEFAULT_BG(&colour) ||
            !VTERM_COLOR_IS_INDEXED(&colour)) {
            return -1;
        }
        return static_cast<int>(colour.indexed.idx);
    };
    return {index(cell.fg), index(cell.bg)};
}

CellRendition PtyTerminal::rendition(int r, int column) const {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{r, column}, &cell);
    return {.bold = cell.attrs.bold != 0, .reverse = cell.attrs.reverse != 0};
}

// Row and column count from zero: in a window of 25 rows, (24, 0) is the start of the last one.
std::pair<int, int> PtyTerminal::cursor() const {
    VTermPos position{};
    vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &position);
    return {position.row, position.col};
}

termios PtyTerminal::modes() const {
    termios modes{};
    // On Linux the master reports the slave's modes, so they can be read even after the program
    // has ended.
    tcgetattr(master_, &modes);
    return modes;
}

}  // namespace selfdoc::testing
