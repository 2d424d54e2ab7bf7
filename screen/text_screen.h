// The text screen layer: every cell the viewer shows goes through here, either through the
// video BIOS or, while the mode's directVideo is set, straight into video memory. Only the
// cursor placement and the single-cell write follow the mode, and only for the callers that
// draw document lines, the header and the status row; every other operation is the BIOS form.
#pragma once

#include <cstdint>

#include "platform/machine.h"
#include "state/screen_mode.h"

namespace selfdoc::screen {

class TextScreen {
  public:
    explicit TextScreen(platform::Machine& machine) : machine_(machine) {}

    std::uint8_t readVideoMode() { return machine_.videoMode(); }

    // Mode-dependent: in direct mode these only move or use the mode's cellOffset.
    void setCursor(state::ScreenMode& mode, int row, int column);
    void writeCell(const state::ScreenMode& mode, std::uint8_t character, std::uint8_t attribute);

    // Always through the BIOS.
    void biosSetCursor(int row, int column) { machine_.setCursor({row, column}); }
    void biosWriteCell(std::uint8_t character, std::uint8_t attribute) {
        machine_.writeCharacter(character, attribute, 1);
    }
    void writeCells(std::uint8_t character, std::uint8_t attribute, int count) {
        machine_.writeCharacter(character, attribute, count);
    }
    void clearWindow(platform::Window window, std::uint8_t attribute) {
        machine_.scrollWindowDown(window, 0, attribute);
    }
    void scrollTextAreaUp(std::uint8_t attribute) {
        machine_.scrollWindowUp(platform::textArea, 1, attribute);
    }
    void scrollTextAreaDown(std::uint8_t attribute) {
        machine_.scrollWindowDown(platform::textArea, 1, attribute);
    }
    void teletypeChar(std::uint8_t character) { machine_.teletype(character); }
    platform::CursorPosition readCursor() { return machine_.cursor(); }

  private:
    platform::Machine& machine_;
};

}  // namespace selfdoc::screen
