// A real terminal for end-to-end tests: the program runs in a pseudo-terminal, its output
// goes through libvterm, and the test reads the emulated screen back with its colours.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct VTerm;
struct VTermScreen;

namespace selfdoc::testing {

struct CellColours {
    int foreground = -1;  // the 256-colour index, or -1 for the default colour
    int background = -1;
};

// How a cell is drawn apart from its colours.
struct CellRendition {
    bool bold = false;
    bool reverse = false;
    friend bool operator==(const CellRendition&, const CellRendition&) = default;
};

// Every time a wait takes is as on a quick machine: e2e/test_time.h scales it, and a wait
// that runs out says by how much on standard error.
class PtyTerminal {
  public:
    PtyTerminal(const std::vector<std::string>& command, int rows, int columns,
                const std::vector<std::string>& environment = {"TERM=xterm-256color"});
    ~PtyTerminal();
    PtyTerminal(const PtyTerminal&) = delete;
    PtyTerminal& operator=(const PtyTerminal&) = delete;

    void send(std::string_view bytes);
    // Reads the program's output until the condition holds or the time runs out.
    bool waitFor(const std::function<bool()>& condition,
                 std::chrono::milliseconds timeout = std::chrono::seconds(10));
    bool waitForText(int row, std::string_view text);
    // Reads until the row shows something else than it shows now.
    bool waitForRowToChange(int row, std::chrono::milliseconds timeout = std::chrono::seconds(10));
    // The exit status once the program has ended, reading its last output meanwhile.
    std::optional<int> waitForExit(std::chrono::milliseconds timeout = std::chrono::seconds(10));
    // As a terminal emulator does: rows leave for the scrollback when the window shrinks
    // below the cursor, and come back when it grows.
    void resize(int rows, int columns);
    void signal(int number);

    // Reads until no output has come for the quiet time, or the time runs out.
    void waitForQuiet(std::chrono::milliseconds quiet,
                      std::chrono::milliseconds timeout = std::chrono::seconds(10));
    // Reads the program's output for a while.
    void readFor(std::chrono::milliseconds duration);
    pid_t pid() const { return child_; }

    std::string row(int r) const;
    // Whether any row of the screen shows the text.
    bool holds(std::string_view text) const;
    CellColours colours(int row, int column) const;
    CellRendition rendition(int row, int column) const;
    std::pair<int, int> cursor() const;
    termios modes() const;
    // The terminal's modes before the program started.
    const termios& initialModes() const { return initialModes_; }
    const std::string& output() const { return output_; }

  private:
    void pump(int timeoutMs);

    int master_ = -1;
    pid_t child_ = -1;
    int columns_;
    VTerm* vterm_ = nullptr;
    VTermScreen* screen_ = nullptr;
    std::string output_;
    std::optional<int> status_;
    // Rows pushed off the top, as a terminal keeps them: a window that grows again brings
    // them back at the top, and moves what it showed down. Each the raw cells of one row.
    std::vector<std::string> scrollback_;
    termios initialModes_{};
};

}  // namespace selfdoc::testing
