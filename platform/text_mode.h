// The PC's 80x25 text screen by name: its geometry (header row, text area, status row), the
// video memory segments and CRT status ports of the text modes, and the fixed attributes
// the viewer draws with. Every layer takes these numbers from here.
#pragma once

#include <cstdint>

namespace selfdoc::platform {

struct CursorPosition {
    int row = 0;
    int column = 0;
    friend bool operator==(const CursorPosition&, const CursorPosition&) = default;
};

// A rectangle of the screen, corners included.
struct Window {
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;
};

inline constexpr int screenRows = 25;
inline constexpr int screenColumns = 80;
inline constexpr int lastColumn = screenColumns - 1;
inline constexpr int headerRow = 0;
inline constexpr int firstTextRow = 1;
inline constexpr int lastTextRow = 23;
inline constexpr int textRows = lastTextRow - firstTextRow + 1;
inline constexpr int statusRow = 24;
static_assert(textRows == 23 && statusRow == screenRows - 1);

// After the program, the cursor rests at the start of the row below the text, so that the
// shell's prompt does not overwrite the last text row.
inline constexpr CursorPosition restingPlace{screenRows - 1, 0};

inline constexpr Window wholeScreen{headerRow, 0, statusRow, lastColumn};
inline constexpr Window textArea{firstTextRow, 0, lastTextRow, lastColumn};
inline constexpr Window statusRowWindow{statusRow, 0, statusRow, lastColumn};

// The text modes: 2 and 3 of a colour adapter, 7 of the monochrome one.
inline constexpr std::uint8_t monochromeMode = 7;
inline constexpr bool isTextMode(std::uint8_t mode) {
    return mode == 2 || mode == 3 || mode == monochromeMode;
}
// What a machine that shows the 80x25 screen reports: 80-column colour text. One with no
// such screen reports a mode the viewer refuses.
inline constexpr std::uint8_t colourTextMode = 3;
inline constexpr std::uint8_t refusedMode = 0;

// Where each adapter keeps its text-mode video memory, and its CRT status register.
inline constexpr std::uint16_t monochromeVideoSegment = 0xB000;
inline constexpr std::uint16_t colourVideoSegment = 0xB800;
inline constexpr std::uint16_t monochromeCrtStatusPort = 0x03BA;
inline constexpr std::uint16_t colourCrtStatusPort = 0x03DA;
inline constexpr std::uint16_t videoSegmentOf(std::uint8_t mode) {
    return mode == monochromeMode ? monochromeVideoSegment : colourVideoSegment;
}

// The byte offset of a cell in video page 0.
inline constexpr std::uint16_t cellOffsetOf(int row, int column) {
    return static_cast<std::uint16_t>((row * screenColumns + column) * 2);
}

// The fixed attributes, one name for each use.
namespace attribute {
inline constexpr std::uint8_t blank = 0x07;          // a cell no one has written
inline constexpr std::uint8_t header = 0x70;         // the header row
inline constexpr std::uint8_t status = 0x70;         // the status row
inline constexpr std::uint8_t promptStored = 0x70;   // a prompt field's stored characters
inline constexpr std::uint8_t promptTyped = 0x71;    // a prompt field's blanks and typing
inline constexpr std::uint8_t initialText = 0x1F;    // document text before a colour code
inline constexpr std::uint8_t commandScreen = 0x1F;  // the screen behind a running command
inline constexpr std::uint8_t exitStatus = 0x17;     // the status row once the program ends
}  // namespace attribute

}  // namespace selfdoc::platform
