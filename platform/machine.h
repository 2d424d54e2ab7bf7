// The machine: everything the viewer reaches outside its own state, grouped as the PC's
// BIOS and DOS grouped it. The viewer's logic talks to nothing else; one implementation
// emulates a PC in memory for tests, another drives a real terminal.
//
// Coordinates are (row, column) from 0 on an 80x25 text screen, display page 0.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

#include "platform/text_mode.h"

namespace selfdoc::platform {

// One key as the keyboard BIOS reports it: the character code and the PC scan code.
struct Key {
    std::uint8_t character = 0;
    std::uint8_t scanCode = 0;
    friend bool operator==(const Key&, const Key&) = default;
};

using FileHandle = int;

// What a polling loop waits for: a key, and, where it is set, the tick count reaching a
// value. Nothing else can change the loop's course.
struct WakeCondition {
    std::optional<std::uint32_t> tick;
};

// No key can ever arrive again: the terminal has gone, or a test's key script has run out.
// Whoever reads keys passes it up unchanged and does nothing more; whoever started the
// viewer ends the run there. A value rather than an exception, so that the runtime builds
// without the unwinder.
struct KeyboardClosed {
    friend bool operator==(const KeyboardClosed&, const KeyboardClosed&) = default;
};

// What a read of the keyboard gives: the value, or KeyboardClosed.
template <typename T>
class [[nodiscard]] KeyResult {
  public:
    KeyResult(T value) : value_(std::move(value)) {}  // NOLINT(google-explicit-constructor)
    KeyResult(KeyboardClosed) {}                      // NOLINT(google-explicit-constructor)

    bool closed() const { return !value_.has_value(); }
    const T& operator*() const { return *value_; }
    const T* operator->() const { return &*value_; }

  private:
    std::optional<T> value_;
};

class Machine {
  public:
    virtual ~Machine() = default;

    // Video BIOS.
    virtual std::uint8_t videoMode() = 0;
    virtual void setCursor(CursorPosition position) = 0;
    virtual CursorPosition cursor() = 0;
    // Writes count copies of the cell from the cursor on; the cursor does not move.
    virtual void writeCharacter(std::uint8_t character, std::uint8_t attribute, int count) = 0;
    // Moves the window's contents by lines rows, blanking the rows opened in attribute;
    // 0 lines blanks the whole window.
    virtual void scrollWindowUp(Window window, int lines, std::uint8_t attribute) = 0;
    virtual void scrollWindowDown(Window window, int lines, std::uint8_t attribute) = 0;
    // Writes at the cursor with the attribute already there and advances; CR, LF, BS and
    // BEL act as control codes.
    virtual void teletype(std::uint8_t character) = 0;
    // Stores one cell word (character low, attribute high) into text-mode video memory.
    virtual void storeVideoWord(std::uint16_t segment, std::uint16_t offset,
                                std::uint16_t word) = 0;

    // Keyboard BIOS. Both give KeyboardClosed once no key can arrive again.
    virtual KeyResult<Key> waitKey() = 0;
    virtual KeyResult<std::optional<Key>> peekKey() = 0;

    // The BIOS tick count: one count every 65536 periods of the 1193182 Hz timer.
    virtual std::uint32_t tickCount() = 0;
    // Called once in every round of a polling loop: returns when a key may have arrived
    // or the next tick is due, so that polling never spins. The condition says what the
    // loop waits for; a machine with a real clock may sleep until it can be met, one whose
    // clock only idle moves takes one tick.
    virtual void idle(WakeCondition until) = 0;

    // DOS. Prints bytes up to (not including) the first '$' through teletype.
    virtual void printString(std::span<const std::uint8_t> dollarTerminated) = 0;
    virtual std::optional<FileHandle> createFile(std::string_view path) = 0;
    virtual std::optional<FileHandle> openFile(std::string_view path) = 0;
    // Returns the number of bytes written.
    virtual std::size_t writeFile(FileHandle handle, std::span<const std::uint8_t> bytes) = 0;
    // False when the file could not be completed (what was written may not be kept).
    virtual bool closeFile(FileHandle handle) = 0;
    // Runs a command line through the system's command interpreter and returns when it has
    // ended; false when it could not be started.
    virtual bool runCommand(std::string_view commandText) = 0;
    // Ends the program with the exit code; the viewer returns once it has called this.
    virtual void endProgram(int exitCode) = 0;
};

// Prints one of the viewer's fixed '$'-terminated texts through DOS.
inline void printString(Machine& machine, std::string_view dollarTerminated) {
    machine.printString(
        {reinterpret_cast<const std::uint8_t*>(dollarTerminated.data()), dollarTerminated.size()});
}

}  // namespace selfdoc::platform
