// The fixed texts and tables that every packed document carries for its viewer. The viewer
// shows them from here, and the legacy file layout stores them at their fixed places.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace selfdoc::image::texts {

// Texts printed through DOS end with '$'.
inline constexpr std::string_view videoModeRefusal = "\aWrong video mode, cannot display text\r\n$";
inline constexpr std::string_view continueMessage = "\r\nPress any key to continue.......$";
inline constexpr std::string_view writePrompt =
    "  If you want to write to a file enter the file name.\r\n"
    "  If you want to print the file enter LPT1 or LPT2\r\n\n  ENTER: $";
inline constexpr int writePromptRow = 2;  // the row the write prompt starts on

// Prompts written by teletype end with a zero byte: a CR, the question, spaces up to 80.
// Each prompt's field starts in its column of the status row.
inline constexpr std::string_view findPrompt =
    "\rEnter string:                                                                  ";
inline constexpr int findFieldColumn = 15;
inline constexpr std::string_view goToLinePrompt =
    "\rEnter line number:                                                             ";
inline constexpr int lineNumberFieldColumn = 19;

// The prompt fields' capacities, which the packed file stores before each field's cells.
inline constexpr std::uint8_t searchCapacity = 63;
inline constexpr std::uint8_t lineNumberCapacity = 4;
inline constexpr std::uint8_t fileNameCapacity = 64;
// Shown on the prompt row when T could not write the whole document.
inline constexpr std::string_view writeFailedMessage =
    "\rThe document could not be written there. Press any key to go on.               ";

// The status row at start: key help with the arrow glyphs 18h, 19h, 1Ah and 1Bh, the Row
// field in columns 67 to 70 and the Col field in 76 to 78.
inline constexpr std::string_view initialStatusLine =
    "Esc=Quit,T=Write,F=Find,C=Cont,Keys=\x18,\x19,\x1A,\x1B"
    ",PgUp,PgDn,Home,End,Row=0000,Col=000 ";
// The key help's cells, which a footer text replaces; "Row=" and the digits stand after them.
inline constexpr std::size_t keyHelpCells = 63;
inline constexpr std::size_t rowDigitsStart = 67;
inline constexpr std::size_t rowDigitCount = 4;
inline constexpr std::size_t colDigitsStart = 76;
inline constexpr std::size_t colDigitCount = 3;
static_assert(initialStatusLine.substr(keyHelpCells, rowDigitsStart - keyHelpCells) == "Row=");
static_assert(initialStatusLine.substr(rowDigitsStart, rowDigitCount) == "0000");
static_assert(initialStatusLine.substr(rowDigitsStart + rowDigitCount,
                                       colDigitsStart - rowDigitsStart - rowDigitCount) == ",Col=");
static_assert(initialStatusLine.substr(colDigitsStart, colDigitCount) == "000");

// Scan code at position k (from 1) selects key action k.
inline constexpr std::array<std::uint8_t, 15> scanCodeTable = {
    0x4B, 0x4D, 0x47, 0x4F, 0x01, 0x49, 0x51, 0x50, 0x48, 0x14, 0x21, 0x2E, 0x31, 0x1F, 0x16,
};

static_assert(videoModeRefusal.size() == 41);
static_assert(continueMessage.size() == 35);
static_assert(writePrompt.size() == 118);
static_assert(findPrompt.size() == 80);
static_assert(goToLinePrompt.size() == 80);
static_assert(writeFailedMessage.size() == 80);
static_assert(initialStatusLine.size() == 80);

}  // namespace selfdoc::image::texts
