// Formats by name and by contents.
#include "export/formats.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "platform/text_mode.h"
#include "platform/utf8.h"

namespace selfdoc::exporting {
namespace {

// Maps between formats, their names and the bytes of a file. One table serves both directions:
// formatNamed and formatOfPath look up a name in it, formatName looks up a format. holdsFormat
// goes by contents alone, and numberedPath finds the extension as formatOfPath does, except in
// names that begin with their last dot.
struct FormatName {
    std::string_view name;
    Format format;
};

constexpr std::array<FormatName, 7> formatNames = {{
    {"png", Format::Png},
    {"svg", Format::Svg},
    {"txt", Format::Text},
    {"ans", Format::Ansi},
    {"pdf", Format::Pdf},
    {"cast", Format::Cast},
    {"gif", Format::Gif},
}};

bool startsWith(std::span<const std::uint8_t> bytes, std::string_view prefix) {
    // The size test has to come first, since std::equal would read past shorter bytes. The cast
    // matters for the PNG signature: 0x89 is negative in a signed char and would not equal the
    // byte.
    return bytes.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), bytes.begin(),
                      [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
}

bool screenText(std::span<const std::uint8_t> bytes) {
    const auto lines = std::count(bytes.begin(), bytes.end(), '\n');
    // A zero byte is valid UTF-8, so it needs its own test.
    return platform::utf8::isValid(bytes) &&
           std::find(bytes.begin(), bytes.end(), 0) == bytes.end() && lines <= platform::screenRows;
}

}  // namespace

std::optional<Format> formatNamed(std::string_view name) {
    if (name.starts_with('.')) {
        name.remove_prefix(1);
    }
    std::string lowered(name);
    for (char& c : lowered) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    for (const FormatName& entry : formatNames) {
        if (entry.name == lowered) {
            return entry.format;
        }
    }
    return std::nullopt;
}

std::optional<Format> formatOfPath(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    const std::size_t dot = path.find_last_of('.');
    // A dot before the last slash belongs to a directory: out.d/tour has no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
        return std::nullopt;
    }
    return formatNamed(std::string_view(path).substr(dot));
}

const char* formatName(Format format) {
    for (const FormatName& entry : formatNames) {
        if (entry.format == format) {
            // data() serves as a C string because each name in the table is a whole literal, ended
            // by a zero.
            return entry.name.data();
        }
    }
    return "";
}

bool isRecording(Format format) {
    return format == Format::Cast || format == Format::Gif;
}

std::string numberedPath(const std::string& path, int number, int count) {
    const std::size_t slash = path.find_last_of('/');
    std::size_t dot = path.find_last_of('.');
    // The number goes at the end when there is no extension or the last dot starts the file name:
    // .png becomes .png-01.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash) ||
        dot == (slash == std::string::npos ? 0 : slash + 1)) {
        dot = path.size();
    }
    const std::size_t width = std::max<std::size_t>(2, std::to_string(count).size());
    std::string digits = std::to_string(number);
    // With count 120 the width is 3 and 7 becomes 007. The min keeps the unsigned subtraction from
    // wrapping when number has more digits than width.
    digits.insert(0, width - std::min(width, digits.size()), '0');
    return path.substr(0, dot) + "-" + digits + path.substr(dot);
}

bool holdsFormat(Format format, std::span<const std::uint8_t> bytes) {
    switch (format) {
        case Format::Png:
            return startsWith(bytes, "\x89PNG\r\n\x1A\n");
        case Format::Gif:
            return startsWith(bytes, "GIF87a") || startsWith(bytes, "GIF89a");
        case Format::Pdf:
            return startsWith(bytes, "%PDF-");
        case Format::Svg:
            return startsWith(bytes, "<svg") || startsWith(bytes, "<?xml");
        case Format::Cast:
            return startsWith(bytes, "{\"version\": 2") || startsWith(bytes, "{\"version\":2");
        case Format::Text:
        case Format::Ansi:
            return screenText(bytes);
    }
    return false;
}

}  // namespace selfdoc::exporting
