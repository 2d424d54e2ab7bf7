// Filling the page template: the document goes in as base64 text in place of its marker,
// the screen's glyphs, colours and first cells as JSON in place of another, the title
// (escaped for HTML) in place of the last. Reading the document back out.
#include "cli/html_page.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "image/packed_executable.h"
#include "platform/base64.h"
#include "platform/cp437.h"
#include "platform/pc_palette.h"
#include "platform/text_mode.h"
#include "platform/utf8.h"

namespace selfdoc::cli {
namespace {

constexpr std::string_view documentMarker = "@@SELFDOC-DOCUMENT@@";
constexpr std::string_view titleMarker = "@@SELFDOC-TITLE@@";
constexpr std::string_view screenMarker = "@@SELFDOC-SCREEN@@";
constexpr std::string_view pageSign =
    "<script type=\"application/octet-stream\" id=\"selfdoc-document\">";

std::string escapedHtml(std::string_view text) {
    std::string escaped;
    for (const char c : text) {
        switch (c) {
            case '&':
                escaped += "&amp;";
                break;
            case '<':
                escaped += "&lt;";
                break;
            case '>':
                escaped += "&gt;";
                break;
            case '"':
                escaped += "&quot;";
                break;
            default:
                escaped.push_back(c);
        }
    }
    return escaped;
}

// A JSON string of the text's code points, with every character that could end the
// element holding it, or the string, written as an escape.
std::string jsonString(std::u32string_view text) {
    std::string json = "\"";
    for (const char32_t c : text) {
        if (c < 0x20 || c == '"' || c == '\\' || c == '<' || c == '>' || c == '&') {
            constexpr std::string_view digits = "0123456789abcdef";
            json += "\\u00";
            json += digits[(c >> 4) & 0xF];
            json += digits[c & 0xF];
        } else {
            platform::utf8::append(json, c);
        }
    }
    return json + "\"";
}

std::string jsonNumbers(const std::vector<int>& numbers) {
    std::string list = "[";
    for (std::size_t index = 0; index < numbers.size(); ++index) {
        list += (index ? "," : "") + std::to_string(numbers[index]);
    }
    return list + "]";
}

std::string glyphsJson() {
    std::u32string glyphs;
    for (int byte = 0; byte < 256; ++byte) {
        glyphs.push_back(platform::cp437::glyphOf(static_cast<std::uint8_t>(byte)));
    }
    return jsonString(glyphs);
}

std::string coloursJson() {
    std::vector<int> colours;
    colours.reserve(platform::pcPalette.size());
    for (const platform::RgbColour& c : platform::pcPalette) {
        colours.push_back((c.red << 16) | (c.green << 8) | c.blue);
    }
    return jsonNumbers(colours);
}

// The screen's characters in base64, and its attributes as runs (a count and an attribute,
// row after row), which a page of one or two colours keeps short.
std::string cellsJson(const platform::CellScreen& screen) {
    std::vector<std::uint8_t> characters;
    std::vector<int> runs;
    for (int row = 0; row < platform::screenRows; ++row) {
        for (int column = 0; column < platform::screenColumns; ++column) {
            const platform::Cell& cell = screen.at(row, column);
            characters.push_back(cell.character);
            if (runs.empty() || runs.back() != cell.attribute) {
                runs.insert(runs.end(), {0, cell.attribute});
            }
            ++runs[runs.size() - 2];
        }
    }
    const platform::CursorPosition cursor = screen.cursor();
    return ",\"characters\":\"" + platform::base64::encode(characters) +
           "\",\"attributes\":" + jsonNumbers(runs) +
           ",\"cursor\":" + jsonNumbers({cursor.row, cursor.column});
}

// What the page's script needs to draw the screen before its viewer runs.
std::string screenJson(const std::optional<platform::CellScreen>& firstScreen) {
    return "{\"glyphs\":" + glyphsJson() + ",\"colours\":" + coloursJson() +
           (firstScreen ? cellsJson(*firstScreen) : "") + "}";
}

// Replaces the one place of the marker; false when there is not exactly one.
bool replaceOnce(std::string& text, std::string_view marker, std::string_view replacement) {
    const auto place = text.find(marker);
    if (place == std::string::npos || text.find(marker, place + 1) != std::string::npos) {
        return false;
    }
    text.replace(place, marker.size(), replacement);
    return true;
}

}  // namespace

std::string headerTitle(const image::DocumentImage& document) {
    const std::string title =
        platform::cp437::rowUtf8(std::span(document.headerLine).first(platform::screenColumns));
    const auto first = title.find_first_not_of(' ');
    return first == std::string::npos
               ? ""
               : title.substr(first, title.find_last_not_of(' ') - first + 1);
}

Result<std::string> htmlPage(const image::DocumentImage& document, std::string_view pageTemplate,
                             const std::optional<platform::CellScreen>& firstScreen) {
    if (pageTemplate.empty()) {
        return fail("this selfdoc was built without the web viewer (SELFDOC_WEB=OFF)");
    }
    std::string page(pageTemplate);
    const std::string title = headerTitle(document);
    // The title is the author's text: it goes in last, where no marker is looked for after it.
    if (!replaceOnce(page, screenMarker, screenJson(firstScreen)) ||
        !replaceOnce(page, documentMarker,
                     platform::base64::encode(image::packedPayload(document, 0))) ||
        !replaceOnce(page, titleMarker, escapedHtml(title.empty() ? "selfdoc" : title))) {
        return fail("the web viewer built into this selfdoc is damaged");
    }
    return page;
}

bool isHtmlPage(std::string_view bytes) {
    constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
    constexpr std::string_view doctype = "<!doctype html";
    if (bytes.starts_with(byteOrderMark)) {
        bytes.remove_prefix(byteOrderMark.size());
    }
    bytes.remove_prefix(std::min(bytes.size(), bytes.find_first_not_of(" \t\r\n")));
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (bytes.size() < doctype.size() ||
        !std::equal(doctype.begin(), doctype.end(), bytes.begin(),
                    [&](char wanted, char given) { return wanted == lower(given); })) {
        return false;
    }
    for (auto place = bytes.find(pageSign); place != std::string_view::npos;
         place = bytes.find(pageSign, place + 1)) {
        if (bytes[place - 1] == '\n') {
            return true;
        }
    }
    return false;
}

Result<image::DocumentImage> readPageDocument(std::string_view text) {
    const auto bytes = platform::base64::decode(text);
    if (!bytes) {
        return fail("its document is not base64 text: " + bytes.error().message);
    }
    if (bytes->size() < image::trailerSize) {
        return fail("its document is too short to be one (" + std::to_string(bytes->size()) +
                    " bytes)");
    }
    const std::span<const std::uint8_t> all(*bytes);
    const auto trailer = image::readTrailer(all.last(image::trailerSize));
    if (!trailer) {
        return fail("its document has no trailer");
    }
    return image::readPayload(*trailer, all.size(), all.first(all.size() - image::trailerSize));
}

Result<image::DocumentImage> readHtmlPage(std::string_view page) {
    const auto start = page.find(pageSign);
    const auto end = start == std::string_view::npos ? start : page.find("</script>", start);
    if (end == std::string_view::npos) {
        return fail("it carries no document");
    }
    return readPageDocument(page.substr(start + pageSign.size(), end - start - pageSign.size()));
}

}  // namespace selfdoc::cli
