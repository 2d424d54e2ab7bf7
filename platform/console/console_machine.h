// The machine of a packed Windows program: the PC's screen, keyboard, clock and DOS services
// on a Windows console. The 80x25 cells are written as console cells whenever the program is
// about to wait; keys come as console input records mapped to PC keys; the tick clock runs
// from a steady clock; files and commands go to Windows (platform/windows). A window smaller
// than 80x25 shows the same notice as on a terminal until it is large enough. Built only for
// Windows.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "platform/cell_screen.h"
#include "platform/console/console_session.h"
#include "platform/file_identity.h"
#include "platform/machine.h"
#include "platform/tick_clock.h"
#include "platform/windows/windows_files.h"

namespace selfdoc::platform::console {

struct ConsoleOptions {
    // Where the window's size comes from: the console's own window when empty. A console
    // under wine tells nothing of its terminal's resizes, so the tests give sizes here.
    std::function<std::optional<CursorPosition>()> windowSize;
};

class ConsoleMachine final : public Machine {
  public:
    explicit ConsoleMachine(ConsoleOptions options = {});
    ~ConsoleMachine() override;
    ConsoleMachine(const ConsoleMachine&) = delete;
    ConsoleMachine& operator=(const ConsoleMachine&) = delete;

    std::optional<int> exitCode() const { return exitCode_; }
    // Before the viewer starts: while the window is smaller than 80x25, shows what it needs
    // and waits. False when the reader leaves with Esc or q instead.
    bool awaitUsableSize();

    std::uint8_t videoMode() override;
    void setCursor(CursorPosition position) override { cells_.setCursor(position); }
    CursorPosition cursor() override { return cells_.cursor(); }
    void writeCharacter(std::uint8_t character, std::uint8_t attribute, int count) override {
        cells_.writeCharacter(character, attribute, count);
    }
    void scrollWindowUp(Window window, int lines, std::uint8_t attribute) override {
        cells_.scrollUp(window, lines, attribute);
    }
    void scrollWindowDown(Window window, int lines, std::uint8_t attribute) override {
        cells_.scrollDown(window, lines, attribute);
    }
    void teletype(std::uint8_t character) override;
    void storeVideoWord(std::uint16_t segment, std::uint16_t offset, std::uint16_t word) override;
    KeyResult<Key> waitKey() override;
    KeyResult<std::optional<Key>> peekKey() override;
    std::uint32_t tickCount() override { return clock_.now(); }
    void idle(WakeCondition until) override;
    void printString(std::span<const std::uint8_t> dollarTerminated) override;
    std::optional<FileHandle> createFile(std::string_view path) override;
    std::optional<FileHandle> openFile(std::string_view path) override;
    std::size_t writeFile(FileHandle handle, std::span<const std::uint8_t> bytes) override;
    bool closeFile(FileHandle handle) override;
    bool runCommand(std::string_view commandText) override;
    void endProgram(int exitCode) override;

  private:
    // A file being replaced whole, or a printer device.
    struct OpenFile {
        std::optional<windows::FileReplacement> replacement;
        windows::OwnedHandle printer;
    };

    std::optional<CursorPosition> windowSize() const;
    // Paints the cells, or the notice while the window is too small; nothing while a
    // command's output is on the screen.
    void flushScreen();
    void checkWindowSize();
    // Waits for input within the time and reads it; false when the time ran out.
    bool awaitInput(int timeoutMs);
    // Shows the notice until the window is large enough (true) or the reader leaves (false).
    bool holdWhileTooSmall();
    bool keyboardClosed();
    FileHandle remember(OpenFile file);

    ConsoleOptions options_;
    ConsoleSession session_;
    CellScreen cells_;
    std::deque<Key> keys_;
    TickClock clock_;
    bool tooSmall_ = false;
    bool closed_ = false;      // no key can come again
    bool handedOver_ = false;  // a command has written on the screen
    std::string noticeShown_;  // the size notice on the screen, empty when the cells are
    // The program's own file, which T never replaces.
    ProtectedFiles protected_;
    std::map<FileHandle, OpenFile> files_;
    FileHandle nextHandle_ = 1;
    std::optional<int> exitCode_;
};

}  // namespace selfdoc::platform::console
