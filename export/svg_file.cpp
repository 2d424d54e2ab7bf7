// The SVG writer: a few lines of XML, so no library.
#include "export/svg_file.h"

#include <array>
#include <cstdio>

#include "export/raster.h"
#include "export/screen_font.h"
#include "platform/cp437.h"
#include "platform/pc_palette.h"

namespace selfdoc::exporting {
namespace {

// Draws a screen as one SVG string in two passes over its rows, all rectangles first and all text
// after, because SVG paints later elements over earlier ones. Both passes append to the same
// string in unscaled units, a cell being glyphWidth by glyphHeight; the scale changes only the
// outer width and height. Colours come from each cell's attribute and are written as hex from the
// PC palette.
std::string colourName(int index) {
    const platform::RgbColour& colour = platform::pcPalette[static_cast<std::size_t>(index)];
    // Eight chars hold exactly the hash sign, six hex digits and the closing zero.
    std::array<char, 8> text{};
    std::snprintf(text.data(), text.size(), "#%02X%02X%02X", colour.red, colour.green, colour.blue);
    return text.data();
}

// Quotes need no entity, since the result goes only between tags and not into an attribute.
std::string escaped(std::uint8_t character) {
    switch (character) {
        case '&':
            return "&amp;";
        case '<':
            return "&lt;";
        case '>':
            return "&gt;";
        default:
            return platform::cp437::glyphUtf8(character);
    }
}

bool blank(std::uint8_t character) {
    return character == ' ' || character == 0 || character == 0xFF;
}

void addBackgrounds(const platform::CellScreen& screen, int row, std::string& svg) {
    int column = 0;
    while (column < platform::screenColumns) {
        const int colour = coloursOf(screen.at(row, column).attribute).background;
        // A run takes at least one cell, so the loop always moves on; a row of one background
        // becomes a single rectangle.
        int end = column + 1;
        while (end < platform::screenColumns &&
               coloursOf(screen.at(row, end).attribute).background == colour) {
            ++end;
        }
        svg += "<rect x=\"" + std::to_string(column * glyphWidth) + "\" y=\"" +
               std::to_string(row * glyphHeight) + "\" width=\"" +
               std::to_string((end - column) * glyphWidth) + "\" height=\"" +
               std::to_string(glyphHeight) + "\" fill=\"" + colourName(colour) + "\"/>\n";
        column = end;
    }
}

// A run of one colour from its first character that is not blank to its last.
void addTexts(const platform::CellScreen& screen, int row, std::string& svg) {
    int column = 0;
    while (column < platform::screenColumns) {
        if (blank(screen.at(row, column).character)) {
            ++column;
            continue;
        }
        const int colour = coloursOf(screen.at(row, column).attribute).foreground;
        int end = column + 1;
        int lastInk = column;
        while (end < platform::screenColumns) {
            const platform::Cell& cell = screen.at(row, end);
            // A blank does not end a run, whatever its foreground: A, two blanks and B in one
            // colour make one text of four cells, with lastInk at 3.
            if (!blank(cell.character)) {
                if (coloursOf(cell.attribute).foreground != colour) {
                    break;
                }
                lastInk = end;
            }
            ++end;
        }
        // The y of SVG text is its baseline, here 12 units below the top of the row. The
        // textLength fits the run to its cells, whatever advance the font has.
        svg += "<text x=\"" + std::to_string(column * glyphWidth) + "\" y=\"" +
               std::to_string(row * glyphHeight + 12) +
               "\" lengthAdjust=\"spacingAndGlyphs\" textLength=\"" +
               std::to_string((lastInk + 1 - column) * glyphWidth) + "\" fill=\"" +
               colourName(colour) + "\">";
        for (int at = column; at <= lastInk; ++at) {
            svg += escaped(screen.at(row, at).character);
        }
        svg += "</text>\n";
        // Resumes just after the last ink, not at end; the blanks between are skipped above.
        column = lastInk + 1;
    }
}

}  // namespace

std::string svgOf(const platform::CellScreen& screen, int scale) {
    const int width = platform::screenColumns * glyphWidth;
    const int height = platform::screenRows * glyphHeight;
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
                      std::to_string(width * scale) + "\" height=\"" +
                      std::to_string(height * scale) + "\" viewBox=\"0 0 " + std::to_string(width) +
                      " " + std::to_string(height) + "\">\n";
    svg += "<g shape-rendering=\"crispEdges\">\n";
    for (int row = 0; row < platform::screenRows; ++row) {
        addBackgrounds(screen, row, svg);
    }
    // Without xml:space the blanks inside a run would be collapsed.
    svg +=
        "</g>\n<g font-family=\"'DejaVu Sans Mono', 'Courier New', monospace\" "
        "font-size=\"14\" xml:space=\"preserve\">\n";
    for (int row = 0; row < platform::screenRows; ++row) {
        addTexts(screen, row, svg);
    }
    svg += "</g>\n</svg>\n";
    return svg;
}

}  // namespace selfdoc::exporting
