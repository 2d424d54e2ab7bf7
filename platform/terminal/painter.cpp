#include "platform/terminal/painter.h"

#include "platform/cp437.h"
#include "platform/terminal/colour_map.h"

namespace selfdoc::platform::terminal {
namespace {

std::size_t cellIndex(int row, int column) {
    return static_cast<std::size_t>(row * screenColumns + column);
}

}  // namespace

Painter::Painter(const Capabilities& caps, int terminalRows)
    : caps_(caps), terminalRows_(terminalRows) {
    for (int attribute = 0; attribute < 256; ++attribute) {
        attributeSequences_[static_cast<std::size_t>(attribute)] =
            attributeSequence(static_cast<std::uint8_t>(attribute));
    }
}

// Reset, then bold and blink where needed, then the two colours in the depth the terminal
// has. Eight colours show the bright half of the foreground as bold.
std::string Painter::attributeSequence(std::uint8_t attribute) const {
    const int foreground = attribute & 0x0F;
    const int background = (attribute >> 4) & 0x07;
    std::string sequence = caps_.resetAttributes;
    if ((attribute & 0x80) != 0) {
        sequence += caps_.blink;
    }
    if (!caps_.foreground || !caps_.background) {
        return sequence + ((foreground & 8) != 0 ? caps_.bold : "");
    }
    switch (caps_.colours) {
        case ColourDepth::TwoHundredFiftySix:
            return sequence + caps_.foreground(nearest256(foreground)) +
                   caps_.background(nearest256(background));
        case ColourDepth::Sixteen:
            return sequence + caps_.foreground(ansiOf(foreground)) +
                   caps_.background(ansiOf(background));
        case ColourDepth::Eight:
            return sequence + ((foreground & 8) != 0 ? caps_.bold : "") +
                   caps_.foreground(ansiOf(foreground & 7)) + caps_.background(ansiOf(background));
        case ColourDepth::None:
            break;
    }
    return sequence + ((foreground & 8) != 0 ? caps_.bold : "");
}

void Painter::invalidate(std::string& out) {
    shown_.fill(std::nullopt);
    attribute_.reset();
    cursor_.reset();
    out += caps_.resetAttributes + caps_.clearScreen;
}

void Painter::setAttribute(std::uint8_t attribute, std::string& out) {
    if (attribute_ != attribute) {
        out += attributeSequences_[attribute];
        attribute_ = attribute;
    }
}

void Painter::moveTo(int row, int column, std::string& out) {
    if (!cursor_ || cursor_->row != row || cursor_->column != column) {
        out += caps_.moveTo(row, column);
        cursor_ = CursorPosition{row, column};
    }
}

bool Painter::restIsBlank(const CellScreen& cells, int row, int column) const {
    const std::uint8_t attribute = cells.at(row, column).attribute;
    for (int c = column; c < screenColumns; ++c) {
        const Cell cell = cells.at(row, c);
        if ((cell.character != ' ' && cell.character != 0) || cell.attribute != attribute) {
            return false;
        }
    }
    return true;
}

// A blank run to the end of the row is one erase where erasing takes the background.
void Painter::paintRow(const CellScreen& cells, int row, std::string& out) {
    const bool canErase = caps_.backColourErase && !caps_.clearToEndOfLine.empty();
    for (int column = 0; column < screenColumns; ++column) {
        const Cell wanted = cells.at(row, column);
        auto& shown = shown_[cellIndex(row, column)];
        if (shown == wanted) {
            continue;
        }
        moveTo(row, column, out);
        setAttribute(wanted.attribute, out);
        if (canErase && column < screenColumns - 1 && restIsBlank(cells, row, column)) {
            out += caps_.clearToEndOfLine;
            for (int c = column; c < screenColumns; ++c) {
                shown_[cellIndex(row, c)] = cells.at(row, c);
            }
            return;
        }
        cp437::appendUtf8(out, cp437::glyphOf(wanted.character));
        shown = wanted;
        // Past the last column the terminal's cursor waits to wrap: its place is unknown.
        cursor_ = column + 1 < screenColumns ? std::optional(CursorPosition{row, column + 1})
                                             : std::nullopt;
    }
}

void Painter::paint(const CellScreen& cells, CursorPosition cursor, std::string& out) {
    for (int row = 0; row < screenRows; ++row) {
        paintRow(cells, row, out);
    }
    moveTo(cursor.row, cursor.column, out);
}

void Painter::scroll(Window window, int lines, bool up, std::string& out) {
    const bool fullWidth = window.left == 0 && window.right == screenColumns - 1;
    const int height = window.bottom - window.top + 1;
    if (lines <= 0 || lines >= height || !fullWidth || !caps_.canScrollRegions()) {
        return;  // the painter finds the changed cells itself
    }
    out += caps_.scrollRegion(window.top, window.bottom);
    cursor_.reset();
    moveTo(up ? window.bottom : window.top, 0, out);
    for (int i = 0; i < lines; ++i) {
        out += up ? caps_.scrollForward : caps_.scrollReverse;
    }
    out += caps_.scrollRegion(0, terminalRows_ - 1);
    cursor_.reset();
    for (int step = 0; step < height; ++step) {
        const int row = up ? window.top + step : window.bottom - step;
        const int from = up ? row + lines : row - lines;
        const bool opened = up ? from > window.bottom : from < window.top;
        for (int column = 0; column < screenColumns; ++column) {
            shown_[cellIndex(row, column)] =
                opened ? std::nullopt : shown_[cellIndex(from, column)];
        }
    }
}

void Painter::resetAttributes(std::string& out) {
    out += caps_.resetAttributes;
    attribute_.reset();
}

}  // namespace selfdoc::platform::terminal
