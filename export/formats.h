// The files an export writes: the format an output's name asks for, how numbered files are
// named, and whether an existing file already is one of a format.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace selfdoc::exporting {

enum class Format { Png, Svg, Text, Ansi, Pdf, Cast, Gif };

// From a name's extension (".png") or a format's own name ("png"), either case.
std::optional<Format> formatNamed(std::string_view name);
std::optional<Format> formatOfPath(const std::string& path);
const char* formatName(Format format);

// A recording runs on the clock; a PDF holds every screen asked for in one file.
bool isRecording(Format format);

// The name of screen number (from 1) of count: "tour.png" becomes "tour-01.png" and so on,
// as wide as count needs, at least two digits.
std::string numberedPath(const std::string& path, int number, int count);

// Whether bytes are a file of the format as an export writes it: the format's signature;
// for text, valid UTF-8 of no more rows than a screen has.
bool holdsFormat(Format format, std::span<const std::uint8_t> bytes);

}  // namespace selfdoc::exporting
