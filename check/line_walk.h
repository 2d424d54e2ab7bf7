// A line's tilde codes as the viewer reads them when it draws the line: which codes it
// reaches before the row's 80 columns are full, in which column, and how wide the line shows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "image/code_scanner.h"
#include "image/document_image.h"
#include "platform/text_mode.h"
#include "state/viewer_state.h"

namespace selfdoc::check {

inline constexpr int rowColumns = platform::screenColumns;
inline constexpr int scrollStep = state::columnStep;
inline constexpr int largestScroll = state::widestColumnOffset;

struct WalkedToken {
    image::Token token;
    int column = 0;     // the drawn column where the token begins, 0 to 79 when read
    bool read = false;  // the drawing reached it: fewer than 80 columns were full
};

struct LineWalk {
    std::vector<WalkedToken> tokens;  // every token up to the line end, read or not
    int shownColumns = 0;             // the characters of the whole line, read or not
};

// Walks the line from position (the line's start plus the bytes skipped sideways), reading
// the codes as the drawing does.
LineWalk walkLine(std::span<const std::uint8_t> text, std::size_t position);

// The sideways scroll (a column offset the Left and Right keys reach) from which a drawing
// reads the code that begins at codeBegin; none when no such scroll reads it.
std::optional<int> scrollThatReads(std::span<const std::uint8_t> text, std::size_t lineStart,
                                   std::size_t codeBegin);

// Whether the token is a code that acts: a colour code, a label marker or a command.
bool isActingCode(const image::Token& token);

// The code as the author wrote it, "~/W" or "~4E", shown as UTF-8.
std::string codeText(std::span<const std::uint8_t> text, const image::Token& token);

// The bytes from begin to end as UTF-8 glyphs.
std::string shownText(std::span<const std::uint8_t> text, std::size_t begin, std::size_t end);

// A command's braced text as UTF-8.
std::string bracedText(std::span<const std::uint8_t> text, const image::Token& token);

}  // namespace selfdoc::check
