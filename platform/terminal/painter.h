// Bringing the terminal in line with the cell array: it remembers what the terminal shows and
// writes only the cells that differ, a window scroll as the terminal's own scroll inside a
// scrolling region that stays set, and the cursor last. Output goes into a string; the caller
// writes it.
#pragma once

#include <array>
#include <bitset>
#include <optional>
#include <string>

#include "platform/cell_screen.h"
#include "platform/terminal/capabilities.h"

namespace selfdoc::platform::terminal {

class Painter {
  public:
    Painter(const Capabilities& caps, int terminalRows);

    // The terminal's contents are unknown (at start, after a command, a resize): clears it
    // and paints every cell next time.
    void invalidate(std::string& out);
    // The screen's window has just moved by lines rows; the cells before the move are
    // already painted. Moves the terminal's rows the same way where it can, with the next
    // paint.
    void scroll(Window window, int lines, bool up, std::string& out);
    void paint(const CellScreen& cells, CursorPosition cursor, std::string& out);
    // Leaves the terminal's attributes as the shell expects them.
    void resetAttributes(std::string& out);
    // Gives the terminal its whole height to scroll again, the cursor kept where it is: before
    // the terminal is handed to a command or back to the shell.
    void leaveRegion(std::string& out);
    // The window changed its size, which may have reset the scrolling region.
    void setTerminalRows(int rows, std::string& out);
    // The bytes that give the whole height back, for a signal handler; empty where the
    // terminal has no scrolling region.
    std::string regionReset() const;
    // The bytes that make the terminal draw in a PC attribute.
    const std::string& sequenceFor(std::uint8_t attribute) const;

  private:
    static std::size_t cellIndex(int row, int column) {
        return static_cast<std::size_t>(row) * screenColumns + static_cast<std::size_t>(column);
    }
    std::string attributeSequence(std::uint8_t attribute) const;
    // The shortest change from the attribute in force: only what differs, unless something
    // must be switched off, which takes a reset.
    std::string attributeChange(std::uint8_t from, std::uint8_t to) const;
    bool showsBold(std::uint8_t attribute) const;
    bool showsReverse(std::uint8_t attribute) const;
    void setAttribute(std::uint8_t attribute, std::string& out);
    // Rewrites the few unchanged cells between the cursor and the column when that is
    // shorter than moving the cursor; false when it is not.
    bool bridgeTo(const CellScreen& cells, int row, int column, std::string& out);
    void moveTo(int row, int column, std::string& out);
    // The shortest move by CR, LF, cursor up, left and right; empty when none reaches.
    std::string relativeMove(int row, int column);
    std::string_view address(int row, int column);
    const std::string& right(int columns);
    const std::string& left(int columns);
    void paintRow(const CellScreen& cells, int row, std::string& out);
    // The terminal shows the row's cells from column from up to column to.
    void markShown(const CellScreen& cells, int row, int from, int to);
    // Writes the cell's glyph at the cursor, which moves on as the terminal moves it.
    void writeCell(Cell cell, int row, int column, std::string& out);
    std::optional<int> firstChange(const CellScreen& cells, int row) const;
    int lastChange(const CellScreen& cells, int row) const;
    void clearInTextColour(const CellScreen& cells, std::string& out);
    bool erasesIn(std::uint8_t attribute) const;
    void moveLines(Window window, int lines, bool up, std::string& out);
    void scrollInRegion(Window window, int lines, bool up, std::string& out);
    void fillOpenedRows(const CellScreen& cells, std::string& out);
    // Sends the scroll still waiting; with the cells, its opened rows may be known blank.
    void sendScroll(std::string& out, const CellScreen* cells = nullptr);
    bool restIsBlank(const CellScreen& cells, int row, int column) const;
    int blankRun(const CellScreen& cells, int row, int column) const;

    const Capabilities& caps_;
    int terminalRows_;
    std::array<std::optional<Cell>, CellScreen::cellCount> shown_{};
    // Made when an attribute is first drawn in: a screen uses a handful of the 256.
    mutable std::array<std::string, 256> attributeSequences_;
    mutable std::bitset<256> sequenceMade_;
    std::array<std::string, 16> foregrounds_;
    std::array<std::string, 8> backgrounds_;
    std::optional<std::uint8_t> attribute_;  // the attribute the terminal draws in now
    std::optional<CursorPosition> cursor_;   // where the terminal's cursor is
    bool pendingWrap_ = false;               // the cursor waits at the last column to wrap
    bool attributesReset_ = false;           // the terminal draws in its own default attributes
    bool cleared_ = false;                   // nothing painted since the terminal was cleared
    struct Rows {
        int top = 0;
        int bottom = 0;
    };
    std::optional<Rows> region_;
    struct PendingScroll {
        Window window;
        int lines = 0;
        bool up = false;
    };
    std::optional<PendingScroll> pending_;  // a scroll the terminal has not been sent yet  // the
                                            // scrolling region, where it is not the whole terminal
    // Formatted once: a terminfo string is a small program, and a move is made for every
    // changed run of cells.
    struct AddressSlot {
        std::uint32_t offset : 24 = 0;
        std::uint32_t length : 8 = 0;  // 0: not formatted yet
    };
    std::array<AddressSlot, CellScreen::cellCount> addresses_{};
    std::string addressPool_;
    std::string addressOverflow_;  // an address too long to keep, or none
    std::array<std::string, screenColumns> rights_;
    std::array<std::string, screenColumns> lefts_;
};

}  // namespace selfdoc::platform::terminal
