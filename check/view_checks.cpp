// What the reader sees: one function per kind of finding.
#include "check/view_checks.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>

#include "check/line_walk.h"
#include "check/run_record.h"

namespace selfdoc::check {
namespace {

using image::TokenKind;

Finding findingAt(int line, std::size_t column, std::string message, std::string name) {
    return {Severity::Warning, line + 1, static_cast<int>(column) + 1, std::move(message),
            std::move(name)};
}

// The first drawing runs down the first screen: a "~/Q" met there ends the program once it
// is drawn, unless a wait has let the reader see the screen first, or a command has taken
// the drawing elsewhere.
void checkQuitAtStart(const image::DocumentImage& document, Findings& findings) {
    constexpr std::string_view endsTheDrawing = "UDTX{";
    for (const ScreenCode& code : commandsOnScreen(document, {0, 0})) {
        const auto command = static_cast<char>(code.token.value);
        if (command == 'W' || endsTheDrawing.find(command) != std::string_view::npos) {
            return;
        }
        if (command == 'Q') {
            findings.push_back(findingAt(
                code.line, code.position - code.lineStart,
                "\"~/Q\" on the first screen ends the document as soon as it starts: the screen "
                "is drawn down to this line and the viewer leaves before the reader can press a "
                "key (a \"~/W\" before it waits for one)",
                "quit-at-start"));
            return;
        }
    }
}

// The attribute's low four bits are the foreground, bits 4 to 6 the background; bit 7 makes
// the text blink in the foreground colour, so it does not make it visible.
bool invisible(std::uint8_t attribute) {
    return (attribute & 0x0F) == ((attribute >> 4) & 0x07);
}

bool blankGlyph(std::uint8_t byte) {
    return byte == ' ' || byte == 0x00 || byte == 0xFF;
}

// A colour code in the colour of its background matters only once a character is drawn in
// it: a code that blanks the screen in one colour before the next code is fine.
void checkInvisibleColours(const image::DocumentImage& document, Findings& findings) {
    const std::span<const std::uint8_t> text(document.text);
    std::optional<Finding> unseen;
    bool hidden = false;
    for (int line = 0; line < document.lineCount(); ++line) {
        const std::size_t start = document.lineStart(line);
        for (const WalkedToken& walked : walkLine(text, start).tokens) {
            const image::Token& token = walked.token;
            if (!walked.read) {
                break;
            }
            if (token.kind == TokenKind::Command && (token.value == 'O' || token.value == 'N')) {
                hidden = token.value == 'O';
            } else if (token.kind == TokenKind::ColourCode) {
                unseen.reset();
                if (invisible(token.value)) {
                    unseen = findingAt(line, token.begin - start,
                                       "\"" + codeText(text, token) +
                                           "\" draws the text after it in the colour of its "
                                           "background: it cannot be seen",
                                       "invisible-colour");
                }
            } else if (token.kind == TokenKind::Character && unseen && !hidden &&
                       !blankGlyph(token.value)) {
                findings.push_back(*std::exchange(unseen, std::nullopt));
            }
        }
    }
}

void checkLineCount(const image::DocumentImage& document, Findings& findings) {
    if (document.lineCount() <= largestLineNumber) {
        return;
    }
    findings.push_back({Severity::Warning, largestLineNumber + 1, 0,
                        "the document has " + std::to_string(document.lineCount()) +
                            " lines; the Row field and the line-number prompt hold four digits, "
                            "so from this line on Row shows the line number less 10000 and N "
                            "cannot go to it",
                        "too-many-lines"});
}

// Scrolled sideways, a row starts that many bytes into its line, skipped raw: an offset that
// falls inside a code leaves its rest to be read as text. Only a wide line is scrolled to.
void checkScrollCuts(const image::DocumentImage& document, Findings& findings) {
    const std::span<const std::uint8_t> text(document.text);
    constexpr std::size_t tailShown = 16;
    for (int line = 0; line < document.lineCount(); ++line) {
        const std::size_t start = document.lineStart(line);
        const LineWalk walk = walkLine(text, start);
        if (walk.shownColumns <= rowColumns) {
            continue;
        }
        for (const WalkedToken& walked : walk.tokens) {
            const image::Token& token = walked.token;
            if (!isActingCode(token)) {
                continue;
            }
            for (int offset = scrollStep; offset <= largestScroll; offset += scrollStep) {
                const std::size_t cut = start + static_cast<std::size_t>(offset);
                if (cut >= token.end) {
                    break;
                }
                if (cut <= token.begin) {
                    continue;
                }
                const std::size_t end = std::min(token.end, cut + tailShown);
                findings.push_back(
                    findingAt(line, token.begin - start,
                              "scrolled right to column offset " + std::to_string(offset) +
                                  ", the row starts inside \"" + codeText(text, token) + "\": \"" +
                                  shownText(text, cut, end) + (end < token.end ? "..." : "") +
                                  "\" shows as text",
                              "code-cut-by-scroll"));
                break;
            }
        }
    }
}

}  // namespace

Findings checkView(const image::DocumentImage& document) {
    Findings findings;
    checkQuitAtStart(document, findings);
    checkInvisibleColours(document, findings);
    checkLineCount(document, findings);
    checkScrollCuts(document, findings);
    return findings;
}

}  // namespace selfdoc::check
