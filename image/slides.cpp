// Laying out pages parted by form feeds as whole screens.
#include "image/slides.h"

#include "image/build_image.h"

namespace selfdoc::image {
namespace {

// Splits a text into lines, gathers them into pages at lone form feeds and writes each page out as
// whole screens. layOutSlides drives this; appendLine adds a line and its source line number
// together, so sourceLines keeps one entry per line of text. A gathered line is a view into the
// converted copy of the text, which must outlive it.
constexpr std::uint8_t formFeed = 0x0C;

struct Line {
    std::span<const std::uint8_t> bytes;  // without its CR LF
    int sourceLine = 0;
};

std::vector<Line> splitLines(std::span<const std::uint8_t> crLfText) {
    std::vector<Line> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i + 1 < crLfText.size(); ++i) {
        // Lines are recognised by CR LF pairs alone, which is why layOutSlides converts the line
        // ends first.
        if (crLfText[i] == '\r' && crLfText[i + 1] == '\n') {
            lines.push_back(
                {crLfText.subspan(start, i - start), static_cast<int>(lines.size()) + 1});
            start = i + 2;
            ++i;
        }
    }
    return lines;
}

bool isPageBreak(const Line& line) {
    return line.bytes.size() == 1 && line.bytes[0] == formFeed;
}

void appendLine(SlideLayout& layout, std::span<const std::uint8_t> bytes, int sourceLine) {
    layout.text.insert(layout.text.end(), bytes.begin(), bytes.end());
    layout.text.push_back('\r');
    layout.text.push_back('\n');
    layout.sourceLines.push_back(sourceLine);
}

// The page's lines, then empty ones up to a whole number of screens; the empty lines belong
// to the source line that ended the page.
void appendPage(SlideLayout& layout, const std::vector<Line>& page, int firstSourceLine,
                int endingSourceLine) {
    for (const Line& line : page) {
        appendLine(layout, line.bytes, line.sourceLine);
    }
    const int count = static_cast<int>(page.size());
    // Rounds up: 23 lines give 45 / 23 = 1 screen, 24 give 46 / 23 = 2, so 22 empty lines follow.
    // An empty page still gets one screen.
    const int screens = count == 0 ? 1 : (count + linesPerScreen - 1) / linesPerScreen;
    for (int padding = count; padding < screens * linesPerScreen; ++padding) {
        appendLine(layout, {}, endingSourceLine);
    }
    layout.pages.push_back({firstSourceLine, count});
}

}  // namespace

SlideLayout layOutSlides(std::span<const std::uint8_t> text) {
    const std::vector<std::uint8_t> crLf = withCrLfLineEnds(text);
    const std::vector<Line> lines = splitLines(crLf);
    SlideLayout layout;
    std::vector<Line> page;
    int firstSourceLine = 1;
    for (const Line& line : lines) {
        if (isPageBreak(line)) {
            appendPage(layout, page, firstSourceLine, line.sourceLine);
            page.clear();
            firstSourceLine = line.sourceLine + 1;
        } else {
            page.push_back(line);
        }
    }
    // The last page may have no break to close it. After a break at the very end, page is empty
    // and nothing is added.
    if (!page.empty()) {
        appendPage(layout, page, firstSourceLine, page.back().sourceLine);
    }
    return layout;
}

}  // namespace selfdoc::image
