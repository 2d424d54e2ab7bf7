// Painting the cells that changed, with the fewest bytes the terminal allows.
#include "platform/terminal/painter.h"

#include <algorithm>

#include "platform/cp437.h"
#include "platform/terminal/colour_map.h"
#include "platform/utf8.h"

namespace selfdoc::platform::terminal {
namespace {

std::size_t cellIndex(int row, int column) {
    return static_cast<std::size_t>(row) * screenColumns + static_cast<std::size_t>(column);
}

}  // namespace

namespace {

constexpr int longestBridge = 4;

// An ANSI cursor address to the first column needs no column: "\E[2;1H" is "\E[2H", and
// "\E[1;1H" is "\E[H", the parameters' defaults.
std::string withoutDefaultColumn(std::string address) {
    constexpr std::string_view firstColumn = ";1H";
    const std::string_view text = address;
    if (text.size() <= 2 + firstColumn.size() || !text.starts_with("\x1B[") ||
        !text.ends_with(firstColumn)) {
        return address;
    }
    const std::string_view row = text.substr(2, text.size() - 2 - firstColumn.size());
    if (row.find_first_not_of("0123456789") != std::string_view::npos) {
        return address;
    }
    return row == "1" ? "\x1B[H" : "\x1B[" + std::string(row) + "H";
}

bool sgrParameters(std::string_view text) {
    return text.find_first_not_of("0123456789;") == std::string_view::npos;
}

// Appends an attribute sequence; two ECMA-48 colour sequences in a row become one, which
// carries both: "\E[38;5;231m" and "\E[48;5;19m" make "\E[38;5;231;48;5;19m".
void appendSgr(std::string& sequence, const std::string& next) {
    const bool nextIsSgr = next.size() > 3 && next.rfind("\x1B[", 0) == 0 && next.back() == 'm' &&
                           sgrParameters(std::string_view(next).substr(2, next.size() - 3));
    const auto start = sequence.rfind("\x1B[");
    const bool endsInSgr =
        start != std::string::npos && sequence.back() == 'm' &&
        sgrParameters(std::string_view(sequence).substr(start + 2, sequence.size() - start - 3));
    if (!nextIsSgr || !endsInSgr) {
        sequence += next;
        return;
    }
    sequence.pop_back();
    sequence += sequence.size() == start + 2 ? "0;" : ";";
    sequence.append(next, 2);
}

int colourIndex(ColourDepth depth, int pcColour) {
    switch (depth) {
        case ColourDepth::TwoHundredFiftySix:
            return nearest256(pcColour);
        case ColourDepth::Sixteen:
            return ansiOf(pcColour);
        case ColourDepth::Eight:
        case ColourDepth::None:
            break;
    }
    return ansiOf(pcColour & 7);
}

}  // namespace

Painter::Painter(const Capabilities& caps, int terminalRows)
    : caps_(caps), terminalRows_(terminalRows) {
    const bool coloured =
        caps_.colours != ColourDepth::None && caps_.foreground && caps_.background;
    for (int colour = 0; colour < 16 && coloured; ++colour) {
        foregrounds_[static_cast<std::size_t>(colour)] =
            caps_.foreground(colourIndex(caps_.colours, colour));
        if (colour < 8) {
            backgrounds_[static_cast<std::size_t>(colour)] =
                caps_.background(colourIndex(caps_.colours, colour));
        }
    }
}

const std::string& Painter::sequenceFor(std::uint8_t attribute) const {
    if (!sequenceMade_[attribute]) {
        attributeSequences_[attribute] = attributeSequence(attribute);
        sequenceMade_[attribute] = true;
    }
    return attributeSequences_[attribute];
}

// Eight colours, or none, show the bright half of the foreground as bold.
bool Painter::showsBold(std::uint8_t attribute) const {
    const bool fewColours = caps_.colours == ColourDepth::Eight ||
                            caps_.colours == ColourDepth::None || foregrounds_[0].empty();
    return fewColours && monochromeRendition(attribute).bold;
}

// Without colours, the rows drawn dark on light stand apart from the text in reverse video.
bool Painter::showsReverse(std::uint8_t attribute) const {
    return foregrounds_[0].empty() && !caps_.reverse.empty() &&
           monochromeRendition(attribute).reverse;
}

// Reset, then blink, bold and reverse where needed, then the two colours in the depth the
// terminal has.
std::string Painter::attributeSequence(std::uint8_t attribute) const {
    std::string sequence = caps_.resetAttributes;
    if ((attribute & 0x80) != 0) {
        appendSgr(sequence, caps_.blink);
    }
    if (showsBold(attribute)) {
        appendSgr(sequence, caps_.bold);
    }
    if (showsReverse(attribute)) {
        appendSgr(sequence, caps_.reverse);
    }
    appendSgr(sequence, foregrounds_[attribute & 0x0F]);
    appendSgr(sequence, backgrounds_[(attribute >> 4) & 0x07]);
    return sequence;
}

std::string Painter::attributeChange(std::uint8_t from, std::uint8_t to) const {
    const bool blinkOff = (from & 0x80) != 0 && (to & 0x80) == 0;
    const bool boldOff = showsBold(from) && !showsBold(to);
    const bool reverseOff = showsReverse(from) && !showsReverse(to);
    if (blinkOff || boldOff || reverseOff) {
        return sequenceFor(to);
    }
    std::string change;
    if ((from & 0x80) == 0 && (to & 0x80) != 0) {
        appendSgr(change, caps_.blink);
    }
    if (!showsBold(from) && showsBold(to)) {
        appendSgr(change, caps_.bold);
    }
    if (!showsReverse(from) && showsReverse(to)) {
        appendSgr(change, caps_.reverse);
    }
    if (foregrounds_[from & 0x0F] != foregrounds_[to & 0x0F]) {
        appendSgr(change, foregrounds_[to & 0x0F]);
    }
    if (backgrounds_[(from >> 4) & 0x07] != backgrounds_[(to >> 4) & 0x07]) {
        appendSgr(change, backgrounds_[(to >> 4) & 0x07]);
    }
    return change;
}

// Clearing the screen also homes the cursor.
void Painter::invalidate(std::string& out) {
    pending_.reset();  // every cell is painted again
    if (region_) {
        out += regionReset();
        region_.reset();
    }
    shown_.fill(std::nullopt);
    attribute_.reset();
    out += caps_.resetAttributes + caps_.clearScreen;
    cleared_ = !caps_.clearScreen.empty();
    attributesReset_ = true;
    pendingWrap_ = false;
    cursor_ = caps_.clearScreen.empty() ? std::nullopt : std::optional(CursorPosition{0, 0});
}

// The screen just cleared is blank in the terminal's own colours, and a screen of text is
// mostly blank in the text colour: where erasing takes the background, clearing in that
// colour spares an erase or the blanks of every row.
void Painter::clearInTextColour(const CellScreen& cells, std::string& out) {
    if (!caps_.backColourErase) {
        return;
    }
    std::array<int, 256> blanks{};
    for (int row = 0; row < screenRows; ++row) {
        for (int column = 0; column < screenColumns; ++column) {
            const Cell cell = cells.at(row, column);
            blanks[cell.attribute] += cell.character == ' ' || cell.character == 0 ? 1 : 0;
        }
    }
    for (std::size_t attribute = 0; attribute < blanks.size(); ++attribute) {
        if (blanks[attribute] != 0 && !erasesIn(static_cast<std::uint8_t>(attribute))) {
            blanks[attribute] = 0;
        }
    }
    const auto most = std::max_element(blanks.begin(), blanks.end());
    constexpr int fewestRowsToClear = 2;
    if (*most < fewestRowsToClear * screenColumns) {
        return;
    }
    const auto fill = static_cast<std::uint8_t>(most - blanks.begin());
    // Where the first clear has not gone out yet, this one takes its place.
    const std::string firstClear = caps_.resetAttributes + caps_.clearScreen;
    if (out.ends_with(firstClear)) {
        out.resize(out.size() - firstClear.size());
    }
    setAttribute(fill, out);
    out += caps_.clearScreen;
    cursor_ = CursorPosition{0, 0};
    pendingWrap_ = false;
    for (int row = 0; row < screenRows; ++row) {
        for (int column = 0; column < screenColumns; ++column) {
            const Cell cell = cells.at(row, column);
            const bool blank =
                (cell.character == ' ' || cell.character == 0) && cell.attribute == fill;
            shown_[cellIndex(row, column)] = blank ? cell : Cell{' ', fill};
        }
    }
}

// An erase fills with the background and nothing else: not blinking, bold or reversed.
bool Painter::erasesIn(std::uint8_t attribute) const {
    return (attribute & 0x80) == 0 && !showsBold(attribute) && !showsReverse(attribute);
}

void Painter::setAttribute(std::uint8_t attribute, std::string& out) {
    if (attribute_ != attribute) {
        out += attribute_ ? attributeChange(*attribute_, attribute) : sequenceFor(attribute);
        attribute_ = attribute;
    }
}

// The shortest of the cursor address and the relative moves. A line feed never scrolls
// here: not at the scrolling region's bottom, and otherwise the cursor is never on the
// terminal's last row but for a terminal of exactly 25 rows, where it is never below row 24.
void Painter::moveTo(int row, int column, std::string& out) {
    if (cursor_ && cursor_->row == row && cursor_->column == column && !pendingWrap_) {
        return;
    }
    const std::string_view absolute = address(row, column);
    const std::string relative = cursor_ ? relativeMove(row, column) : std::string();
    out += !relative.empty() && relative.size() <= absolute.size() ? relative : absolute;
    pendingWrap_ = false;
    cursor_ = CursorPosition{row, column};
}

// Cursor up stops at the region's top, and a line feed scrolls at its bottom. While the
// cursor waits at the last column to wrap, only a CR first is sure to take it anywhere.
std::string Painter::relativeMove(int row, int column) {
    const int from = cursor_->row;
    std::string vertical;
    if (row == from + 1 && !(region_ && from == region_->bottom)) {
        vertical = "\n";
    } else if (row == from - 1 && !caps_.cursorUp.empty() && !(region_ && from == region_->top)) {
        vertical = caps_.cursorUp;
    } else if (row != from) {
        return {};
    }
    std::string best;
    if (column == 0 || !right(column).empty()) {
        best = "\r" + vertical + (column > 0 ? right(column) : std::string());
    }
    const int by = column - cursor_->column;
    const std::string& sideways = by > 0 ? right(by) : left(-by);
    if (!pendingWrap_ && (by == 0 || !sideways.empty())) {
        std::string direct = vertical + (by == 0 ? std::string() : sideways);
        if (best.empty() || direct.size() < best.size()) {
            best = std::move(direct);
        }
    }
    return best;
}

// Kept in one pool, each address where it was first needed: a table of 2000 strings would
// be written through, page by page, before the first screen.
std::string_view Painter::address(int row, int column) {
    AddressSlot& slot = addresses_[cellIndex(row, column)];
    if (slot.length == 0) {
        const std::string formatted = withoutDefaultColumn(caps_.moveTo(row, column));
        constexpr std::size_t longest = 0xFF;
        constexpr std::size_t largestPool = 0xFFFFFF;
        if (formatted.empty() || formatted.size() > longest ||
            addressPool_.size() + formatted.size() > largestPool) {
            return addressOverflow_ = formatted;  // formatted again when next needed
        }
        slot.offset = static_cast<std::uint32_t>(addressPool_.size());
        slot.length = static_cast<std::uint32_t>(formatted.size());
        addressPool_ += formatted;
    }
    return std::string_view(addressPool_).substr(slot.offset, slot.length);
}

const std::string& Painter::right(int columns) {
    static const std::string none;
    if (!caps_.moveRight || columns <= 0 || columns >= screenColumns) {
        return none;
    }
    std::string& cached = rights_[static_cast<std::size_t>(columns)];
    if (cached.empty()) {
        cached = caps_.moveRight(columns);
    }
    return cached;
}

// A column or two left is shorter as that many single steps (backspaces) than as one move.
const std::string& Painter::left(int columns) {
    static const std::string none;
    if ((!caps_.moveLeft && caps_.cursorLeft.empty()) || columns <= 0 || columns >= screenColumns) {
        return none;
    }
    std::string& cached = lefts_[static_cast<std::size_t>(columns)];
    if (cached.empty()) {
        cached = caps_.moveLeft ? caps_.moveLeft(columns) : std::string();
        const auto steps = caps_.cursorLeft.size() * static_cast<std::size_t>(columns);
        if (!caps_.cursorLeft.empty() && (cached.empty() || steps < cached.size())) {
            cached.clear();
            for (int step = 0; step < columns; ++step) {
                cached += caps_.cursorLeft;
            }
        }
    }
    return cached;
}

bool Painter::bridgeTo(const CellScreen& cells, int row, int column, std::string& out) {
    if (!cursor_ || !attribute_ || pendingWrap_ || cursor_->row != row ||
        cursor_->column >= column || column - cursor_->column > longestBridge) {
        return false;
    }
    std::string bridge;
    for (int c = cursor_->column; c < column; ++c) {
        const Cell cell = cells.at(row, c);
        if (cell.attribute != *attribute_ || shown_[cellIndex(row, c)] != cell) {
            return false;
        }
        utf8::append(bridge, cp437::glyphOf(cell.character));
    }
    out += bridge;
    cursor_->column = column;
    return true;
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

int Painter::blankRun(const CellScreen& cells, int row, int column) const {
    const std::uint8_t attribute = cells.at(row, column).attribute;
    int length = 0;
    for (int c = column; c < screenColumns; ++c, ++length) {
        const Cell cell = cells.at(row, c);
        if ((cell.character != ' ' && cell.character != 0) || cell.attribute != attribute) {
            break;
        }
    }
    return length;
}

// A blank run to the end of the row is one erase where erasing takes the background, and a
// long blank run inside the row is an erase of that many cells. Reverse video is written
// out: an erase fills with the background, not with the reversed one.
void Painter::paintRow(const CellScreen& cells, int row, std::string& out) {
    constexpr int shortestErasedRun = 8;
    const bool erases = caps_.backColourErase && !caps_.clearToEndOfLine.empty();
    const int last = lastChange(cells, row);  // painting stops there or keeps it the last
    for (int column = 0; column < screenColumns; ++column) {
        const Cell wanted = cells.at(row, column);
        const bool canErase = erases && !showsReverse(wanted.attribute);
        auto& shown = shown_[cellIndex(row, column)];
        if (shown == wanted) {
            continue;
        }
        if (!bridgeTo(cells, row, column, out)) {
            moveTo(row, column, out);
        }
        setAttribute(wanted.attribute, out);
        // Blanks up to the row's last change are written where that is shorter than an erase.
        const int eraseLength = static_cast<int>(caps_.clearToEndOfLine.size());
        const int toLastChange = last - column + 1;
        if (canErase && screenColumns - column > eraseLength && toLastChange >= eraseLength &&
            restIsBlank(cells, row, column)) {
            out += caps_.clearToEndOfLine;
            for (int c = column; c < screenColumns; ++c) {
                shown_[cellIndex(row, c)] = cells.at(row, c);
            }
            return;
        }
        // Only the changed part of a blank run is worth an erase.
        const int blanks = canErase && caps_.eraseCharacters
                               ? std::min(blankRun(cells, row, column), toLastChange)
                               : 0;
        if (blanks >= shortestErasedRun) {
            out += caps_.eraseCharacters(blanks);
            for (int c = column; c < column + blanks; ++c) {
                shown_[cellIndex(row, c)] = cells.at(row, c);
            }
            column += blanks - 1;
            continue;
        }
        utf8::append(out, cp437::glyphOf(wanted.character));
        shown = wanted;
        if (column + 1 < screenColumns) {
            cursor_ = CursorPosition{row, column + 1};
        } else if (caps_.newlineGlitch) {
            // The cursor waits on the last column: a CR, or a CR LF, still goes from there.
            cursor_ = CursorPosition{row, column};
            pendingWrap_ = true;
        } else {
            cursor_.reset();
        }
    }
}

// Rows whose first change is in the attribute already in force go first, which spares an
// attribute change where a paint touches rows of two colours (a scrolled-in row and the
// status row). A scroll still to be sent goes after the rows outside its window that are
// painted first: the status row is then reached from the cursor's place beside it.
void Painter::paint(const CellScreen& cells, CursorPosition cursor, std::string& out) {
    if (cleared_) {
        cleared_ = false;
        clearInTextColour(cells, out);
    }
    std::array<bool, screenRows> painted{};
    const auto paintInForce = [&](bool outsideScrollOnly) {
        for (int row = 0; row < screenRows && attribute_; ++row) {
            const auto first = firstChange(cells, row);
            const bool waits = outsideScrollOnly && pending_ && row >= pending_->window.top &&
                               row <= pending_->window.bottom;
            if (!painted[static_cast<std::size_t>(row)] && !waits && first &&
                cells.at(row, *first).attribute == *attribute_) {
                paintRow(cells, row, out);
                painted[static_cast<std::size_t>(row)] = true;
            }
        }
    };
    paintInForce(true);
    sendScroll(out, &cells);
    paintInForce(false);
    for (int row = 0; row < screenRows; ++row) {
        if (!painted[static_cast<std::size_t>(row)]) {
            paintRow(cells, row, out);
        }
    }
    moveTo(cursor.row, cursor.column, out);
}

int Painter::lastChange(const CellScreen& cells, int row) const {
    int column = screenColumns - 1;
    while (column > 0 && shown_[cellIndex(row, column)] == cells.at(row, column)) {
        --column;
    }
    return column;
}

std::optional<int> Painter::firstChange(const CellScreen& cells, int row) const {
    for (int column = 0; column < screenColumns; ++column) {
        if (shown_[cellIndex(row, column)] != cells.at(row, column)) {
            return column;
        }
    }
    return std::nullopt;
}

// Where there is no scrolling region: deleting lines at one edge of the window and inserting
// as many at the other moves the window's rows and puts everything below it back where it
// was, and leaves the cursor on the opened row, which is painted next.
void Painter::moveLines(Window window, int lines, bool up, std::string& out) {
    moveTo(up ? window.top : window.bottom - lines + 1, 0, out);
    for (int i = 0; i < lines; ++i) {
        out += caps_.deleteLine;
    }
    moveTo(up ? window.bottom - lines + 1 : window.top, 0, out);
    for (int i = 0; i < lines; ++i) {
        out += caps_.insertLine;
    }
}

// The region over the window is set once and stays: a one-line scroll is then a line feed
// at its bottom (reached by cursor up from the status row below it) or a reverse index at its
// top, and the opened row is painted next.
void Painter::scrollInRegion(Window window, int lines, bool up, std::string& out) {
    if (!region_ || region_->top != window.top || region_->bottom != window.bottom) {
        out += caps_.scrollRegion(window.top, window.bottom);
        region_ = Rows{window.top, window.bottom};
        cursor_.reset();  // setting a region may move the cursor
    }
    const int edge = up ? window.bottom : window.top;
    const bool keepColumn = up && cursor_ && !pendingWrap_;
    moveTo(edge, keepColumn ? cursor_->column : 0, out);
    for (int i = 0; i < lines; ++i) {
        out += up ? caps_.scrollForward : caps_.scrollReverse;
    }
}

void Painter::scroll(Window window, int lines, bool up, std::string& out) {
    const bool fullWidth = window.left == 0 && window.right == screenColumns - 1;
    const int height = window.bottom - window.top + 1;
    if (lines <= 0 || lines >= height || !fullWidth ||
        (!caps_.canMoveLines() && !caps_.canScrollRegions())) {
        return;  // the painter finds the changed cells itself
    }
    sendScroll(out);
    pending_ = PendingScroll{window, lines, up};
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

// The rows a scroll opens are blank. Where erasing takes the background, they take the
// colour in force: sent in the colour the new rows end in, they need no erase, and only
// their text is painted.
void Painter::fillOpenedRows(const CellScreen& cells, std::string& out) {
    const PendingScroll& scroll = *pending_;
    const int first = scroll.up ? scroll.window.bottom - scroll.lines + 1 : scroll.window.top;
    const Cell last = cells.at(first, screenColumns - 1);
    const std::uint8_t fill = last.attribute;
    if (!caps_.backColourErase || (last.character != ' ' && last.character != 0) ||
        !erasesIn(fill)) {
        return;
    }
    setAttribute(fill, out);
    for (int row = first; row < first + scroll.lines; ++row) {
        for (int column = 0; column < screenColumns; ++column) {
            shown_[cellIndex(row, column)] = Cell{' ', fill};
        }
    }
}

void Painter::sendScroll(std::string& out, const CellScreen* cells) {
    if (!pending_) {
        return;
    }
    if (cells != nullptr) {
        fillOpenedRows(*cells, out);
    }
    const PendingScroll scroll = *pending_;
    pending_.reset();
    if (caps_.canScrollRegions()) {
        scrollInRegion(scroll.window, scroll.lines, scroll.up, out);
    } else {
        moveLines(scroll.window, scroll.lines, scroll.up, out);
    }
}

void Painter::leaveRegion(std::string& out) {
    sendScroll(out);
    if (!region_) {
        return;
    }
    out += regionReset();
    region_.reset();
    if (cursor_ && !pendingWrap_) {
        out += address(cursor_->row, cursor_->column);  // the reset may have homed it
    } else {
        cursor_.reset();
    }
}

// A terminal may change or keep its region when its window changes size, so the whole new
// height is set in every case.
void Painter::setTerminalRows(int rows, std::string& out) {
    sendScroll(out);
    terminalRows_ = rows;
    out += regionReset();
    region_.reset();
    cursor_.reset();
}

std::string Painter::regionReset() const {
    return caps_.canScrollRegions() ? caps_.scrollRegion(0, terminalRows_ - 1) : std::string();
}

void Painter::resetAttributes(std::string& out) {
    out += caps_.resetAttributes;
    attribute_.reset();
    attributesReset_ = true;
}

}  // namespace selfdoc::platform::terminal
