// The 80x25 text screen as the video BIOS and video memory hold it: one cell (character and
// attribute) per position, and a hardware cursor. Both machines keep one and implement their
// video functions with it; the terminal machine shows it, the emulated one lets tests read it.
#pragma once

#include <array>
#include <cstdint>

#include "platform/machine.h"

namespace selfdoc::platform {

struct Cell {
    std::uint8_t character = ' ';
    std::uint8_t attribute = 0x07;
    friend bool operator==(const Cell&, const Cell&) = default;
};

class CellScreen {
  public:
    static constexpr int cellCount = screenRows * screenColumns;

    const Cell& at(int row, int column) const { return cells_[index(row, column)]; }
    CursorPosition cursor() const { return cursor_; }

    // The cursor is kept on the screen; a position off it is brought to the nearest cell.
    void setCursor(CursorPosition position);
    void writeCharacter(std::uint8_t character, std::uint8_t attribute, int count);
    void scrollUp(Window window, int lines, std::uint8_t attribute);
    void scrollDown(Window window, int lines, std::uint8_t attribute);
    // Returns true when the character was BEL, which the machine sounds.
    bool teletype(std::uint8_t character);
    // Stores a cell word at a byte offset of video page 0; stores beyond it are not shown.
    void storeWord(std::uint16_t offset, std::uint16_t word);

  private:
    static int index(int row, int column) { return row * screenColumns + column; }
    static Window clipped(Window window);
    void copyRow(int from, int to, Window window);
    void blankRow(int row, Window window, std::uint8_t attribute);
    void lineFeed();

    std::array<Cell, cellCount> cells_{};
    CursorPosition cursor_{};
};

// Where and in which colours a command run from the screen writes: from the hardware cursor
// on, as DOS's own output goes (on the BIOS path the viewer has put it at the top-left of
// the blue screen; direct video leaves it where the BIOS path last put it), on the blue
// screen behind a running command. Every machine that lends its screen to a command starts
// it here, so that the output and the continue message after it fall where they do on DOS.
struct CommandStart {
    CursorPosition cursor;
    std::uint8_t attribute;
};

inline CommandStart commandStartOn(const CellScreen& cells) {
    return {cells.cursor(), attribute::commandScreen};
}

}  // namespace selfdoc::platform
