// The real machine: the PC's screen, keyboard, clock and DOS services on a POSIX terminal.
// The 80x25 cell array is shown at the terminal's top-left, painted whenever the program is
// about to wait; keys arrive in raw mode and are decoded to PC key codes; the tick clock runs
// from a monotonic clock; files and commands go to the host (platform/host).
//
// The terminal's description is given: a terminal that cannot place the cursor never gets a
// machine (the caller shows the plain text instead). One whose modes cannot be read is
// reported as a video mode the viewer refuses. Whenever the window is smaller than 80x25, at
// start or later, a notice stands in for the screen until it is large enough.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/cell_screen.h"
#include "platform/file_identity.h"
#include "platform/host/open_files.h"
#include "platform/machine.h"
#include "platform/terminal/capabilities.h"
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/painter.h"
#include "platform/terminal/terminal_session.h"
#include "platform/tick_clock.h"

namespace selfdoc::platform::terminal {

struct TerminalOptions {
    // Where the keys come from: standard input, or the controlling terminal when standard
    // input is no terminal. The screen always goes to standard output.
    int keyboardFd = 0;
    // A descriptor that becomes readable when the viewer may have to stop waiting for a key
    // (a watched file has changed), and what tells whether it must (it reads what made the
    // descriptor readable): waitKey then gives KeyboardClosed, and whyClosed() Woken. -1 for
    // none.
    int wakeFd = -1;
    std::function<bool()> wakeWanted{};
};

// Why the keys gave KeyboardClosed. Gone and LeftAtSizeNotice hold for good: the run ends
// there with exit code 0 (the reader leaving at the small-window notice ends it as leaving
// at it before the start does). Woken holds for the one wait for a key it ended, while the
// wake descriptor was readable: the one who gave the descriptor starts the viewer again.
enum class Closing { Open, Gone, LeftAtSizeNotice, Woken };

class TerminalMachine final : public Machine {
  public:
    TerminalMachine(TerminalOptions options, Capabilities caps);
    ~TerminalMachine() override;
    TerminalMachine(const TerminalMachine&) = delete;
    TerminalMachine& operator=(const TerminalMachine&) = delete;

    std::optional<int> exitCode() const { return exitCode_; }
    Closing whyClosed() const { return closing_; }
    // Before the viewer starts: while the window is smaller than 80x25, holds at the notice.
    // False when the reader leaves with Esc or q instead; true at once for a terminal the
    // viewer refuses.
    bool awaitUsableSize();
    // Shows the text (code page 437) on the status row in the status attribute until the
    // next key arrives; the row the viewer drew comes back then.
    void noteUntilKey(std::string_view text);
    // The file the document shown was read from, in place of any before: T refuses it from
    // now on, by any name, as it refuses the running program, with the failure any write
    // that cannot be made shows.
    void protectDocumentFile(const std::optional<FileIdentity>& identity) {
        files_.protectedFiles().protectDocument(identity);
    }

    std::uint8_t videoMode() override;
    void setCursor(CursorPosition position) override { cells_.setCursor(position); }
    CursorPosition cursor() override { return cells_.cursor(); }
    void writeCharacter(std::uint8_t character, std::uint8_t attribute, int count) override {
        cells_.writeCharacter(character, attribute, count);
    }
    void scrollWindowUp(Window window, int lines, std::uint8_t attribute) override;
    void scrollWindowDown(Window window, int lines, std::uint8_t attribute) override;
    void teletype(std::uint8_t character) override;
    void storeVideoWord(std::uint16_t segment, std::uint16_t offset, std::uint16_t word) override;
    KeyResult<Key> waitKey() override;
    KeyResult<std::optional<Key>> peekKey() override;
    std::uint32_t tickCount() override;
    void idle(WakeCondition until) override;
    void printString(std::span<const std::uint8_t> dollarTerminated) override;
    std::optional<FileHandle> createFile(std::string_view path) override;
    std::optional<FileHandle> openFile(std::string_view path) override;
    std::size_t writeFile(FileHandle handle, std::span<const std::uint8_t> bytes) override;
    bool closeFile(FileHandle handle) override;
    bool runCommand(std::string_view commandText) override;
    void endProgram(int exitCode) override;

  private:
    // How long the rest of an escape sequence may take: an ESC alone for longer is the Esc key.
    static constexpr int escapeDelayMs = 25;

    void rememberResetBytes();
    void enterRawMode();
    void leaveRawMode();
    // Paints what changed, with the terminal's cursor where the screen's is, or at the place
    // given.
    void flushScreen(std::optional<CursorPosition> cursorAt = std::nullopt);
    void showSizeNotice(const std::optional<CursorPosition>& size);
    void writeOut();
    void scrollWindow(Window window, int lines, std::uint8_t attribute, bool up);
    // Reads what input there is within the timeout (milliseconds, -1 for none); false when
    // the time ran out, and when the terminal has gone (Closing::Gone). A window that has
    // become too small holds it at the notice; Closing::LeftAtSizeNotice when the reader
    // leaves there.
    bool awaitInput(int timeoutMs);
    // awaitInput without the hold.
    bool pollInput(int timeoutMs);
    // Shows the notice and reads keys, discarding them, until the window is large enough;
    // false when the reader presses Esc or q instead.
    bool holdWhileTooSmall();
    void readInput();
    // What a key's arrival ends: a command's output on the screen, a note on the status row.
    void keyArrived();
    // No key can come again: the terminal has gone, or the reader left at the notice.
    bool closedForGood() const {
        return closing_ == Closing::Gone || closing_ == Closing::LeftAtSizeNotice;
    }
    void takeTerminalAgain();
    void checkWindowSize();
    // For a machine whose keys have closed: the wait for the tick alone.
    void sleepUntil(WakeCondition until);

    TerminalOptions options_;
    TerminalSession session_;
    Capabilities caps_;
    std::unique_ptr<Painter> painter_;
    CellScreen cells_;
    KeyDecoder decoder_{{}};
    std::string out_;
    bool tooSmall_ = false;
    bool handedOver_ = false;  // a command has drawn on the terminal; nothing is painted
    TickClock clock_;
    host::OpenFiles files_;
    std::optional<int> exitCode_;
    bool wakePending_ = false;  // a wake was wanted; waitKey gives KeyboardClosed
    Closing closing_ = Closing::Open;
    std::optional<std::array<std::uint16_t, screenColumns>> noteCovers_;  // the row under a note
};

}  // namespace selfdoc::platform::terminal
