// Text files to code page 437 bytes: the encoding, the byte order mark, transliteration,
// the tab stops.
#include "image/text_import.h"

#include <algorithm>
#include <cstdio>

#include "platform/utf8.h"

namespace selfdoc::image {
namespace {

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

bool endsLine(std::uint8_t byte) {
    return byte == '\r' || byte == '\n';
}

bool isHexDigit(std::uint8_t byte) {
    return (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'F') ||
           (byte >= 'a' && byte <= 'f');
}

// Copies a command's braced text (from just after the "{"), which shows no column, up to
// and including its "}", or up to the line end.
std::size_t copyBraced(std::span<const std::uint8_t> text, std::size_t at,
                       std::vector<std::uint8_t>& out) {
    while (at < text.size() && !endsLine(text[at])) {
        out.push_back(text[at]);
        if (text[at++] == '}') {
            break;
        }
    }
    return at;
}

// Copies the tilde code at `at` and says how many columns it shows.
std::size_t copyCode(std::span<const std::uint8_t> text, std::size_t at,
                     std::vector<std::uint8_t>& out, int& columns) {
    const auto next = [&](std::size_t i) -> std::uint8_t {
        return i < text.size() ? text[i] : '\r';
    };
    out.push_back('~');
    const std::uint8_t second = next(at + 1);
    if (second == '~') {
        out.push_back('~');
        ++columns;
        return at + 2;
    }
    if (second == '/' && !endsLine(next(at + 2))) {
        const std::uint8_t command = next(at + 2);
        out.push_back('/');
        out.push_back(command);
        at += 3;
        const bool takesText = command == 'H' || command == 'F' || command == 'X';
        if (command == '{' || (takesText && next(at) == '{')) {
            if (command != '{') {
                out.push_back('{');
                ++at;
            }
            return copyBraced(text, at, out);
        }
        if ((command == 'H' || command == 'F') && !endsLine(next(at))) {
            out.push_back(text[at]);  // the byte after the letter is taken, whatever it is
            return at + 1;
        }
        return at;
    }
    if (second == '#' && !endsLine(next(at + 2))) {
        out.push_back('#');
        out.push_back(next(at + 2));
        return at + 3;
    }
    if (isHexDigit(second) && isHexDigit(next(at + 2))) {
        out.push_back(second);
        out.push_back(next(at + 2));
        return at + 3;
    }
    if (!isHexDigit(second) && second != '{') {
        ++columns;  // a lone tilde shows itself
    }
    return at + 1;
}

}  // namespace

std::vector<std::uint8_t> expandTabs(std::span<const std::uint8_t> text) {
    std::vector<std::uint8_t> out;
    out.reserve(text.size());
    int columns = 0;
    for (std::size_t at = 0; at < text.size();) {
        const std::uint8_t byte = text[at];
        if (endsLine(byte)) {
            out.push_back(byte);
            columns = 0;
            ++at;
        } else if (byte == '\t') {
            do {
                out.push_back(' ');
            } while (++columns % 8 != 0);
            ++at;
        } else if (byte == '~') {
            at = copyCode(text, at, out, columns);
        } else {
            out.push_back(byte);
            ++columns;
            ++at;
        }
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
