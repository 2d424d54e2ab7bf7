// The text screen layer: every cell the viewer shows goes through here, either through the
// video BIOS or, while directVideo is set, straight into video memory. Only the cursor
// placement and the single-cell write follow the mode, and only for the callers that draw
// document lines, the header and the status row; every other operation is the BIOS form.
#pragma once

#include <cstdint>

#include "platform/machine.h"

namespace selfdoc::screen {

// The layer's mode: which path cells take, and where the direct path stores them.
struct ScreenMode {
    std::uint8_t directVideo = 0;         // 0 through the BIOS, 1 into video memory
    std::uint16_t videoSegment = 0xB000;  // B000h in mode 7, B800h in modes 2 and 3
    std::uint16_t cellOffset = 0;         // byte offset of the next direct store
};

inline constexpr int firstTextRow = 1;
inline constexpr int lastTextRow = 23;
inline constexpr int statusRow = 24;

class TextScreen {
  public:
    TextScreen(platform::Machine& machine, ScreenMode& mode) : machine_(machine), mode_(mode) {}

    std::uint8_t readVideoMode() { return machine_.videoMode(); }

    // Mode-dependent: in direct mode these only move or use cellOffset.
    void setCursor(int row, int column);
    void writeCell(std::uint8_t character, std::uint8_t attribute);

    // Always through the BIOS.
    void biosSetCursor(int row, int column) { machine_.setCursor({row, column}); }
    void biosWriteCell(std::uint8_t character, std::uint8_t attribute) {
        machine_.writeCharacter(character, attribute, 1);
    }
    void writeCells(std::uint8_t character, std::uint8_t attribute, int count) {
        machine_.writeCharacter(character, attribute, count);
    }
    void clearWindow(int top, int left, int bottom, int right, std::uint8_t attribute) {
        machine_.scrollWindowDown({top, left, bottom, right}, 0, attribute);
    }
    void scrollTextAreaUp(std::uint8_t attribute) {
        machine_.scrollWindowUp(textArea, 1, attribute);
    }
    void scrollTextAreaDown(std::uint8_t attribute) {
        machine_.scrollWindowDown(textArea, 1, attribute);
    }
    void teletypeChar(std::uint8_t character) { machine_.teletype(character); }
    platform::CursorPosition readCursor() { return machine_.cursor(); }

  private:
    static constexpr platform::Window textArea{firstTextRow, 0, lastTextRow, 79};

    platform::Machine& machine_;
    ScreenMode& mode_;
};

}  // namespace selfdoc::screen
