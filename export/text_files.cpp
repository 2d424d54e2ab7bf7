// Screens as text.
#include "export/text_files.h"

#include <optional>

#include "export/terminal_output.h"
#include "platform/cp437.h"
#include "platform/terminal/painter.h"

namespace selfdoc::exporting {

// Turns the cells of a screen into UTF-8 row by row, either as characters alone or with the colour
// sequences that a painter gives for the recording terminal. Each row stands by itself, so one can
// be shown without those before it.
std::string plainRows(const platform::CellScreen& screen) {
    std::string text;
    for (int row = 0; row < platform::screenRows; ++row) {
        std::string line;
        for (int column = 0; column < platform::screenColumns; ++column) {
            line += platform::cp437::glyphUtf8(screen.at(row, column).character);
        }
        // A row of spaces shrinks to its line feed alone.
        while (!line.empty() && line.back() == ' ') {
            line.pop_back();
        }
        text += line + "\n";
    }
    return text;
}

std::string ansiRows(const platform::CellScreen& screen) {
    const platform::terminal::Capabilities caps = recordingTerminal();
    const platform::terminal::Painter painter(caps, platform::screenRows);
    std::string text;
    for (int row = 0; row < platform::screenRows; ++row) {
        // Empty at the start of a row, so the first cell always gets its sequence after the reset;
        // later cells get one only when the attribute changes.
        std::optional<std::uint8_t> attribute;
        for (int column = 0; column < platform::screenColumns; ++column) {
            const platform::Cell& cell = screen.at(row, column);
            if (cell.attribute != attribute) {
                attribute = cell.attribute;
                text += painter.sequenceFor(cell.attribute);
            }
            text += platform::cp437::glyphUtf8(cell.character);
        }
        text += caps.resetAttributes + "\n";
    }
    return text;
}

}  // namespace selfdoc::exporting
