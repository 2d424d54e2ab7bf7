// Markdown in: the decision by name, the conversion, and its findings at the author's places.
#include "cli/markdown_input.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "cli/document_loader.h"
#include "platform/cp437.h"

namespace selfdoc::cli {
namespace {

// The columns markupTextOf centres a title in, and the most bytes of a title it writes: in code
// page 437 one byte is one column.
constexpr int headerWidth = 80;

// The parameter is unsigned char because std::tolower is undefined for a negative value, which a
// plain char holding a byte above 127 can be.
std::string lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Warning leaves the switch for the last return, so a value outside the enum also comes out as a
// warning. There is no default, which lets a compiler point out an enumerator added later.
check::Severity severityOf(markdown::Gravity gravity) {
    switch (gravity) {
        case markdown::Gravity::Note:
            return check::Severity::Note;
        case markdown::Gravity::Error:
            return check::Severity::Error;
        case markdown::Gravity::Warning:
            break;
    }
    return check::Severity::Warning;
}

}  // namespace

bool isMarkdownInput(const std::string& path, MarkdownChoice choice) {
    if (choice == MarkdownChoice::Always) {
        return true;
    }
    // The last extension decides, whatever its case: "NOTES.MD" and "a.b.md" are Markdown,
    // "notes.md.txt" is not. A file named just ".md" has no extension for std::filesystem, so it
    // is not taken by name either.
    const std::string extension = lowered(std::filesystem::path(path).extension().string());
    return extension == ".md" || extension == ".markdown";
}

Result<markdown::ConvertedDocument> convertMarkdownFile(const std::string& path,
                                                        std::span<const std::uint8_t> file,
                                                        bool slides) {
    markdown::ConvertOptions options;
    options.slides = slides;
    auto converted = markdown::convertMarkdown(file, options);
    if (!converted) {
        // checkMarkdown cuts this prefix off again by its length, path and two characters, so the
        // two must change together.
        return fail(path + ": " + converted.error().message);
    }
    return converted;
}

std::vector<std::uint8_t> markdownTitle(const markdown::ConvertedDocument& converted,
                                        const std::string& path) {
    return converted.title.empty() ? titleFromPath(path) : converted.title;
}

check::CheckedDocument checkMarkdown(const std::string& path, std::span<const std::uint8_t> file,
                                     std::optional<std::vector<std::uint8_t>> title,
                                     const check::CheckOptions& options) {
    const auto converted = convertMarkdownFile(path, file, options.slides);
    if (!converted) {
        check::CheckedDocument failed;
        std::string message = converted.error().message;
        message.erase(0, std::min(message.size(), path.size() + 2));
        failed.findings.push_back({check::Severity::Error, 0, 0, message, "encoding"});
        return failed;
    }
    // The converted text is code page 437 already, laid out in whole screens.
    check::CheckOptions asConverted = options;
    // The caller's encoding describes the Markdown file, not the converted bytes, which would be
    // misread if decoded by it. Slides were handed to the conversion above and must not be applied
    // a second time. Options not overridden here stay as the caller set them.
    asConverted.encoding = image::TextEncoding::Cp437;
    asConverted.slides = false;
    asConverted.transliterate = false;
    asConverted.keepTabs = false;
    check::CheckedDocument checked = check::checkText(
        converted->text, title ? *title : markdownTitle(*converted, path), asConverted);
    for (check::Finding& finding : checked.findings) {
        if (finding.line > 0) {
            const markdown::SourcePlace place =
                converted->lines.placeOf(finding.line, finding.column);
            finding.line = place.line;
            finding.column = place.column;
        }
    }
    for (check::LabelMarker& marker : checked.labels) {
        marker.line = converted->lines.placeOf(marker.line + 1, 0).line - 1;
    }
    for (const markdown::Diagnostic& found : converted->diagnostics) {
        // These places are the Markdown file's own already. Appended before the loop above, they
        // would be mapped a second time.
        checked.findings.push_back(
            {severityOf(found.gravity), found.at.line, found.at.column, found.message, found.name});
        if (found.gravity == markdown::Gravity::Error) {
            checked.image.reset();  // as a text with such a character cannot be packed
        }
    }
    // Brings the two sources of findings into reading order, those without a line first. Being
    // stable, the sort keeps a check's finding ahead of a conversion's at the same line and
    // column.
    std::stable_sort(checked.findings.begin(), checked.findings.end(),
                     [](const check::Finding& a, const check::Finding& b) {
                         return a.line != b.line ? a.line < b.line : a.column < b.column;
                     });
    return checked;
}

std::string markupTextOf(const markdown::ConvertedDocument& converted,
                         std::span<const std::uint8_t> title) {
    std::string text;
    // A "}" would end the header text early: such a title is left to the file's name.
    if (!title.empty() && std::find(title.begin(), title.end(), '}') == title.end()) {
        // A title of 20 bytes gets (80 - 20) / 2 = 30 blanks before it, one of 79 gets none, and
        // one of 100 is cut to 80. The cut also keeps the unsigned subtraction below from wrapping
        // around.
        const auto shown = std::min<std::size_t>(title.size(), headerWidth);
        text = "~/H{" + std::string((headerWidth - shown) / 2, ' ');
        for (std::size_t i = 0; i < shown; ++i) {
            text += platform::cp437::glyphUtf8(title[i]);
        }
        // No line end follows the brace: the text's first line goes on right behind the header
        // command, so the title adds no line.
        text += "}";
    }
    for (const std::uint8_t byte : converted.text) {
        // Dropping the carriage returns turns CR LF line ends into plain LF.
        if (byte == '\r') {
            continue;
        }
        // Bytes below 0x80 are the same in UTF-8 and are copied, which keeps line feeds as line
        // feeds and the markup's characters as typed. The upper half goes through the glyph table.
        text += byte < 0x80 ? std::string(1, static_cast<char>(byte))
                            : platform::cp437::glyphUtf8(byte);
    }
    return text;
}

}  // namespace selfdoc::cli
