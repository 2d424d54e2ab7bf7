// Text files to code page 437 bytes: the encoding, the byte order mark, transliteration,
// the tab stops.
#include "image/text_import.h"

#include <algorithm>
#include <cstdio>

#include "image/code_scanner.h"
#include "platform/utf8.h"

namespace selfdoc::image {
namespace {

constexpr int tabStop = 8;

std::string describe(char32_t character) {
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(character));
    return name;
}

// Advances line and column (from 1, in characters) past a character, as a reader counts.
void advancePast(SourcePosition& position, char32_t character) {
    if (character == '\n') {
        ++position.line;
        position.column = 1;
    } else {
        ++position.column;
    }
}

void countReplacement(std::vector<ReplacementCount>& counts, ReplacementKind kind,
                      SourcePosition at) {
    for (ReplacementCount& count : counts) {
        if (count.kind == kind) {
            ++count.count;
            return;
        }
    }
    counts.push_back({kind, 1, at});
    std::sort(counts.begin(), counts.end(),
              [](const auto& a, const auto& b) { return a.kind < b.kind; });
}

std::string unmappableRefusal(const std::vector<UnmappableCharacter>& unmappable) {
    const UnmappableCharacter& first = unmappable.front();
    std::string refusal = "line " + std::to_string(first.at.line) + ", column " +
                          std::to_string(first.at.column) + ": " + describe(first.character) + " " +
                          std::string(unheldReason(first.reason));
    if (unmappable.size() > 1) {
        const bool allLackForms = std::all_of(unmappable.begin(), unmappable.end(),
                                              [](auto& c) { return c.reason == Unheld::NoGlyph; });
        refusal += ", and " + std::to_string(unmappable.size() - 1) + " more characters " +
                   (allLackForms ? "have none" : "cannot be held");
    }
    return refusal;
}

// Every character the text cannot hold is noted; it becomes its near form when asked, else
// "?".
void appendCharacter(ImportedText& result, char32_t character, SourcePosition at,
                     const ImportOptions& options) {
    const TextByte held =
        textByteFor(character, {options.keepTabs, options.slides, options.oneRow});
    if (held.byte) {
        result.text.push_back(*held.byte);
        return;
    }
    if (options.transliterate) {
        if (const auto near = transliterate(character)) {
            result.text.insert(result.text.end(), near->replacement.begin(),
                               near->replacement.end());
            countReplacement(result.replacements, near->kind, at);
            return;
        }
    }
    result.unmappable.push_back({at, character, held.reason});
    result.text.push_back('?');
}

Result<ImportedText> fromUtf8(std::span<const std::uint8_t> bytes, const ImportOptions& options) {
    ImportedText result;
    std::size_t at =
        bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF ? 3 : 0;
    SourcePosition position;
    while (at < bytes.size()) {
        const platform::utf8::Decoded decoded = platform::utf8::decode(bytes, at);
        if (decoded.length == 0) {
            return fail("the text is not valid UTF-8 at line " + std::to_string(position.line) +
                        ", column " + std::to_string(position.column));
        }
        appendCharacter(result, decoded.value, position, options);
        advancePast(position, decoded.value);
        at += decoded.length;
    }
    if (!result.unmappable.empty() && options.unmappable == Unmappable::Refuse) {
        return fail(unmappableRefusal(result.unmappable));
    }
    return result;
}

// Copies one line, its end left out, with each TAB widened to the next tab stop. The columns
// are those the viewer shows: each character the scanner reads takes one, and a code, with
// any text its command reads, takes none and is copied as it stands.
void expandLineTabs(std::span<const std::uint8_t> line, std::vector<std::uint8_t>& out) {
    int columns = 0;
    for (Token token = nextToken(line, 0); token.kind != TokenKind::LineEnd;
         token = nextToken(line, token.end)) {
        if (token.kind == TokenKind::Character && line[token.begin] == '\t') {
            do {
                out.push_back(' ');
            } while (++columns % tabStop != 0);
            continue;
        }
        if (token.kind == TokenKind::Character) {
            ++columns;
        }
        const auto end = std::min(token.end, line.size());
        out.insert(out.end(), line.begin() + static_cast<std::ptrdiff_t>(token.begin),
                   line.begin() + static_cast<std::ptrdiff_t>(end));
    }
}

}  // namespace

// Line by line: every CR and every LF becomes a CR LF in the image, so each ends a line and
// a command's text here, as the viewer will read them.
std::vector<std::uint8_t> expandTabs(std::span<const std::uint8_t> text) {
    std::vector<std::uint8_t> out;
    out.reserve(text.size());
    for (std::size_t lineStart = 0; lineStart < text.size();) {
        const auto lineEnd = static_cast<std::size_t>(
            std::find_if(text.begin() + static_cast<std::ptrdiff_t>(lineStart), text.end(),
                         endsLine) -
            text.begin());
        expandLineTabs(text.subspan(lineStart, lineEnd - lineStart), out);
        if (lineEnd < text.size()) {
            out.push_back(text[lineEnd]);
        }
        lineStart = lineEnd + 1;
    }
    return out;
}

Result<ImportedText> importText(std::span<const std::uint8_t> file, const ImportOptions& options) {
    const bool utf8 = options.encoding == TextEncoding::Utf8 ||
                      (options.encoding == TextEncoding::Auto && platform::utf8::isValid(file));
    auto imported = utf8 ? fromUtf8(file, options)
                         : Result<ImportedText>(ImportedText{{file.begin(), file.end()}, {}, {}});
    if (imported && !options.keepTabs) {
        imported->text = expandTabs(imported->text);
    }
    return imported;
}

}  // namespace selfdoc::image
