// The console while the viewer has it: a private screen buffer made active in front of the
// reader's own, the input in a mode that gives every key as a record, and the way back. At
// the end the last screen is copied into the reader's buffer, as a terminal keeps it; Ctrl-C,
// Ctrl-Break and closing the window give the console back before the program ends. Built
// only for Windows.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string_view>

#include "platform/cell_screen.h"
#include "platform/machine.h"
#include "platform/windows/windows_files.h"

namespace selfdoc::platform::console {

class ConsoleSession {
  public:
    // Takes the console when the program has one for both its keys and its screen; a
    // session without one is not usable and does nothing.
    ConsoleSession();
    ~ConsoleSession();
    ConsoleSession(const ConsoleSession&) = delete;
    ConsoleSession& operator=(const ConsoleSession&) = delete;

    bool usable() const { return usable_; }
    // The reader's window in rows (row) and columns (column); none when it cannot be read.
    std::optional<CursorPosition> windowSize() const;

    // Writes the 80x25 cells into the top-left of the private buffer and places its cursor.
    void paint(const CellScreen& cells, CursorPosition cursor);
    // A blank buffer with the text at its top-left, in the console's plain colours.
    void showText(std::string_view text);
    // Writes UTF-8 text at the buffer's cursor, as a program's own output goes there.
    void writeText(std::string_view text);
    // Without a console of its own: UTF-8 text written to standard output as it is.
    static void writeToStandardOutput(std::string_view text);
    void sound();

    // Waits for input records within the time (-1 for no limit); false when none came.
    bool awaitInput(int timeoutMs);
    // Reads the waiting records: keys as PC keys into the queue. Any other record (the
    // buffer's size changed, the focus moved) only wakes the wait, which then looks at the
    // window's size again.
    void readKeys(std::deque<Key>& keys);
    // Waits the milliseconds (none when negative) with no input to look at.
    static void sleep(int timeoutMs);
    // The input handle failed: no key can come again.
    bool inputClosed() const { return inputClosed_; }
    bool inputWaiting() const;

    // The console as a command expects it (line input and echo), on the private buffer with
    // its cursor and colours where the command starts; then back to the viewer's modes.
    void lendToCommand(const CommandStart& start);
    void takeBackFromCommand();
    void* input() const { return input_; }
    void* screen() const { return screen_.get(); }

    // The reader's buffer active again with the last screen in its window, the cursor on
    // the row below the text, every mode as it was.
    void giveBack(const CellScreen& cells);

  private:
    void* input_ = nullptr;
    windows::OwnedHandle ownInput_;  // the console's input, opened when standard input is none
    void* reader_ = nullptr;
    windows::OwnedHandle screen_;
    std::uint32_t savedInputMode_ = 0;
    bool usable_ = false;
    bool inputClosed_ = false;
    bool givenBack_ = false;
};

}  // namespace selfdoc::platform::console
