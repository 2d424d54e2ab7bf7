// The PDF writer. Each page draws the screen's pixels as one image (4-bit, the sixteen
// colours, compressed with zlib) and puts each row's characters over it in Courier, one of
// the fonts every PDF reader has, drawn invisibly and squeezed to the cells' width. A map to
// Unicode lets readers copy code page 437's glyphs as the characters they show.
#include "export/pdf_file.h"

#include <zlib.h>

#include <array>
#include <cstdio>
#include <string>

#include "export/raster.h"
#include "export/screen_font.h"
#include "platform/cp437.h"
#include "platform/pc_palette.h"

namespace selfdoc::exporting {
namespace {

// Courier's glyphs are 600 units wide of 1000: at 16 points, 9.6 points; a cell is 8.
constexpr double horizontalScale = 100.0 * glyphWidth / (glyphHeight * 0.6);

// Collects the file's bytes and each object's offset for the cross-reference table. The header
// goes in first, since offsets count from the file's start. A number is reserved before its object
// is written, so objects can name each other and be written in any order, but every reserved
// number needs its object before finish.
class PdfBuilder {
  public:
    // Numbers start at 1, because entry 0 of the table is the head of the free list. The offset
    // stays 0 until place fills it in.
    int reserve() {
        offsets_.push_back(0);
        return static_cast<int>(offsets_.size());
    }
    void object(int number, const std::string& body) {
        place(number);
        append(std::to_string(number) + " 0 obj\n" + body + "\nendobj\n");
    }
    // The dictionary comes without its brackets, because the length is added here. Length counts
    // the data alone, not the newline before endstream. The data is inserted as raw bytes, so
    // zeros and other binary values pass unchanged.
    void stream(int number, const std::string& dictionary, const std::vector<std::uint8_t>& data) {
        place(number);
        append(std::to_string(number) + " 0 obj\n<<" + dictionary + " /Length " +
               std::to_string(data.size()) + ">>\nstream\n");
        bytes_.insert(bytes_.end(), data.begin(), data.end());
        append("\nendstream\nendobj\n");
    }
    // Writes the table in number order, whatever order the objects were written in. The bytes are
    // moved out, so the builder is spent afterwards.
    std::vector<std::uint8_t> finish(int catalog) {
        // Taken before the table is appended: startxref must give the offset of the word xref
        // itself.
        const std::size_t xref = bytes_.size();
        // The count is one more than the objects, for the free entry 0 written here.
        append("xref\n0 " + std::to_string(offsets_.size() + 1) + "\n0000000000 65535 f \n");
        for (const std::size_t offset : offsets_) {
            std::array<char, 24> line{};
            // A table entry must be exactly 20 bytes, as readers find entries by multiplication:
            // 10 digits, a space, 5 digits, a space, the n, and a two-byte line end made of a
            // space and a newline.
            std::snprintf(line.data(), line.size(), "%010zu 00000 n \n", offset);
            append(line.data());
        }
        append("trailer\n<< /Size " + std::to_string(offsets_.size() + 1) + " /Root " +
               std::to_string(catalog) + " 0 R >>\nstartxref\n" + std::to_string(xref) +
               "\n%%EOF\n");
        return std::move(bytes_);
    }
    // The second line is a comment of bytes above 7Fh, which tells transfer programs and readers
    // that the file is binary.
    void header() { append("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n"); }

  private:
    void place(int number) { offsets_[static_cast<std::size_t>(number - 1)] = bytes_.size(); }
    void append(const std::string& text) { bytes_.insert(bytes_.end(), text.begin(), text.end()); }

    std::vector<std::uint8_t> bytes_;
    std::vector<std::size_t> offsets_;  // of each object, by its number less one
};

// Uses the low eight bits only, so a wider value can be written as hexByte(value >> 8) followed by
// hexByte(value).
std::string hexByte(unsigned value) {
    std::array<char, 4> text{};
    std::snprintf(text.data(), text.size(), "%02X", value & 0xFFU);
    return text.data();
}

// Every byte to the Unicode character of its glyph (00h as a space).
std::vector<std::uint8_t> toUnicodeMap() {
    std::string map =
        "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
        "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
        "/CMapName /Cp437-UCS def\n/CMapType 2 def\n"
        "1 begincodespacerange\n<00> <FF>\nendcodespacerange\n";
    // A bfchar block may hold at most 100 entries, so the 256 bytes go out as four blocks of 64.
    for (int block = 0; block < 256; block += 64) {
        map += "64 beginbfchar\n";
        for (int byte = block; byte < block + 64; ++byte) {
            const char32_t glyph = platform::cp437::glyphOf(static_cast<std::uint8_t>(byte));
            const auto value = static_cast<unsigned>(glyph == 0 ? U' ' : glyph);
            // The target is one big-endian UTF-16 unit of four digits: a glyph of U+2588 gives 25
            // and then 88. This form only fits characters below U+10000.
            map += "<" + hexByte(static_cast<unsigned>(byte)) + "> <" + hexByte(value >> 8) +
                   hexByte(value) + ">\n";
        }
        map += "endbfchar\n";
    }
    map += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    return {map.begin(), map.end()};
}

// The result is in zlib's own format, which is what the FlateDecode filter reads.
Result<std::vector<std::uint8_t>> compressed(const std::vector<std::uint8_t>& data) {
    // The bound covers the worst case, so the buffer is large enough even for data that does not
    // shrink. compress2 then replaces size with the length it used, and the buffer is cut to that.
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    std::vector<std::uint8_t> out(size);
    if (compress2(out.data(), &size, data.data(), static_cast<uLong>(data.size()), 9) != Z_OK) {
        return fail("cannot compress a page of the PDF");
    }
    out.resize(size);
    return out;
}

// Two pixels a byte, rows padded to whole bytes.
std::vector<std::uint8_t> packedPixels(const Raster& raster) {
    // Rounds up, so a row of five pixels would take (5 + 1) / 2 = 3 bytes.
    const std::size_t rowBytes = (static_cast<std::size_t>(raster.width) + 1) / 2;
    std::vector<std::uint8_t> packed(rowBytes * static_cast<std::size_t>(raster.height));
    for (int y = 0; y < raster.height; ++y) {
        for (int x = 0; x < raster.width; ++x) {
            const std::uint8_t pixel =
                raster.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(raster.width) +
                              static_cast<std::size_t>(x)];
            // The left pixel of a pair goes in the high half: colours 1 and 14 give 1Eh. The OR
            // relies on the buffer starting as zeros and on indices of at most 15; a larger one
            // would spill into its neighbour.
            packed[static_cast<std::size_t>(y) * rowBytes + static_cast<std::size_t>(x) / 2] |=
                static_cast<std::uint8_t>(x % 2 == 0 ? pixel << 4 : pixel);
        }
    }
    return packed;
}

// Six digits a colour in palette order, so that a pixel's index picks the same colour as in the
// raster. The image's colour space gives 15 as its highest index and so needs sixteen entries
// here.
std::string paletteHex() {
    std::string hex;
    for (const platform::RgbColour& colour : platform::pcPalette) {
        hex += hexByte(static_cast<unsigned>(colour.red)) +
               hexByte(static_cast<unsigned>(colour.green)) +
               hexByte(static_cast<unsigned>(colour.blue));
    }
    return hex;
}

// A row's text from its first character that is not blank to its last, escaped for a PDF
// string.
std::string rowText(const platform::CellScreen& screen, int row, int& first) {
    int last = platform::screenColumns - 1;
    first = 0;
    // Space, 00h and FFh all look empty in code page 437. They are dropped only at the ends of the
    // row; those between characters stay, or the text after them would shift to the left.
    const auto blank = [&](int column) {
        const std::uint8_t c = screen.at(row, column).character;
        return c == ' ' || c == 0 || c == 0xFF;
    };
    // On a blank row first passes last, the second loop does not run and the text is empty, which
    // pageContent takes as nothing to write.
    while (first <= last && blank(first)) {
        ++first;
    }
    while (last >= first && blank(last)) {
        --last;
    }
    std::string text;
    for (int column = first; column <= last; ++column) {
        const std::uint8_t c = screen.at(row, column).character;
        // A bare parenthesis could end the string early or unbalance it, and a backslash would
        // start an escape.
        if (c == '(' || c == ')' || c == '\\') {
            text += '\\';
            text += static_cast<char>(c);
        } else if (c < 0x20 || c >= 0x7F) {
            std::array<char, 8> octal{};
            // Always three digits, so that a digit after it is not read as part of the escape: 07h
            // followed by the character 1 becomes \0071.
            std::snprintf(octal.data(), octal.size(), "\\%03o", c);
            text += octal.data();
        } else {
            text += static_cast<char>(c);
        }
    }
    return text;
}

// One pixel of the scaled raster is one point of the page, so pdfOf's page size must be worked out
// from the same width and height.
std::string pageContent(const platform::CellScreen& screen, int scale) {
    const int width = platform::screenColumns * glyphWidth * scale;
    const int height = platform::screenRows * glyphHeight * scale;
    // An image fills a square of one unit, which the matrix stretches over the page; q and Q keep
    // that stretch away from the text. 3 Tr makes the text invisible yet still selectable.
    std::string content = "q " + std::to_string(width) + " 0 0 " + std::to_string(height) +
                          " 0 0 cm /Screen Do Q\nBT 3 Tr /F1 " +
                          std::to_string(glyphHeight * scale) + " Tf ";
    std::array<char, 32> scaling{};
    // 100 * 8 / 9.6 gives 83.3333 per cent. Font size and cell width grow together, so this holds
    // at every scale.
    std::snprintf(scaling.data(), scaling.size(), "%.4f Tz\n", horizontalScale);
    content += scaling.data();
    for (int row = 0; row < platform::screenRows; ++row) {
        int first = 0;
        const std::string text = rowText(screen, row, first);
        if (text.empty()) {
            continue;
        }
        const int x = first * glyphWidth * scale;
        // PDF counts y upwards from the bottom, so the distance down is taken from the height. The
        // baseline lies 12 pixels below the top of its row: at scale 1, row 2 is at height - 44.
        const int baseline = height - (row * glyphHeight + 12) * scale;
        // Tm sets an absolute position, so a skipped row does not move the rows after it.
        content += "1 0 0 1 " + std::to_string(x) + " " + std::to_string(baseline) + " Tm (" +
                   text + ") Tj\n";
    }
    return content + "ET\n";
}

}  // namespace

// The four shared objects are numbered first, then three for each page. Any compression failure
// gives up the whole file, and no partial bytes are returned.
Result<std::vector<std::uint8_t>> pdfOf(std::span<const platform::CellScreen> screens, int scale) {
    PdfBuilder pdf;
    pdf.header();
    const int catalog = pdf.reserve();
    const int pages = pdf.reserve();
    const int font = pdf.reserve();
    const int unicode = pdf.reserve();
    const auto map = compressed(toUnicodeMap());
    if (!map) {
        return fail(map.error());
    }
    pdf.stream(unicode, " /Filter /FlateDecode", *map);
    pdf.object(font, "<< /Type /Font /Subtype /Type1 /BaseFont /Courier /ToUnicode " +
                         std::to_string(unicode) + " 0 R >>");
    const int width = platform::screenColumns * glyphWidth * scale;
    const int height = platform::screenRows * glyphHeight * scale;
    // The page tree must list every page, so the numbers are gathered here and the tree is written
    // after the loop under its reserved number.
    std::string kids;
    for (const platform::CellScreen& screen : screens) {
        const int page = pdf.reserve();
        const int image = pdf.reserve();
        const int content = pdf.reserve();
        const Raster raster = rasterize(screen, scale);
        const auto pixels = compressed(packedPixels(raster));
        const std::string text = pageContent(screen, scale);
        const auto drawing = compressed({text.begin(), text.end()});
        if (!pixels || !drawing) {
            return fail("cannot compress a page of the PDF");
        }
        pdf.stream(image,
                   " /Type /XObject /Subtype /Image /Width " + std::to_string(raster.width) +
                       " /Height " + std::to_string(raster.height) +
                       " /ColorSpace [/Indexed /DeviceRGB 15 <" + paletteHex() +
                       ">] /BitsPerComponent 4 /Interpolate false /Filter /FlateDecode",
                   *pixels);
        pdf.stream(content, " /Filter /FlateDecode", *drawing);
        pdf.object(page, "<< /Type /Page /Parent " + std::to_string(pages) +
                             " 0 R /MediaBox [0 0 " + std::to_string(width) + " " +
                             std::to_string(height) + "] /Resources << /Font << /F1 " +
                             std::to_string(font) + " 0 R >> /XObject << /Screen " +
                             std::to_string(image) + " 0 R >> >> /Contents " +
                             std::to_string(content) + " 0 R >>");
        kids += std::to_string(page) + " 0 R ";
    }
    pdf.object(pages, "<< /Type /Pages /Kids [" + kids + "] /Count " +
                          std::to_string(screens.size()) + " >>");
    pdf.object(catalog, "<< /Type /Catalog /Pages " + std::to_string(pages) + " 0 R >>");
    return pdf.finish(catalog);
}

}  // namespace selfdoc::exporting
