// selfdoc pack, unpack and info: making self-displaying executables (or web pages) and
// reading them back.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "image/text_import.h"

namespace selfdoc::cli {

struct PackRequest {
    std::string input;   // a text, or a packed document of any form, written in the form asked
    std::string output;  // empty: the input without its extension (with .EXE for DOS)
    std::optional<std::string> title;  // none: the file's name, or a packed document's own
    image::TextEncoding encoding = image::TextEncoding::Auto;
    bool keepTabs = false;
    bool transliterate = false;         // characters the code page lacks become their near forms
    bool slides = false;                // form-feed lines part pages of whole screens
    bool strict = false;                // a warning of the checks refuses the pack
    bool force = false;                 // replace an existing file that is not a packed document
    bool dos = false;                   // a DOS executable with the 8086 viewer
    bool html = false;                  // one self-contained web page instead of an executable
    bool windows = false;               // a Windows console program (PE32+)
    std::optional<std::string> notice;  // the DOS banner's rights notice: a file of five lines
    bool markdown = false;              // the input is Markdown, whatever its name
};

// Each gives the exit code, with any message on stderr. A packed document is the runtime,
// then the document.
int pack(const PackRequest& request, std::span<const std::uint8_t> runtime);
// Writes the text to standard output, or to a file (a program, a packed document or a page
// replaced only when forced).
int unpack(const std::string& input, const std::string& output, bool toUtf8, bool force);
int info(const std::string& input, bool markdown = false);
// Writes a Markdown file's markup text as UTF-8 (output "-": standard output; empty: the input
// with .txt), replacing an existing file only when forced.
int convert(const std::string& input, const std::string& output, bool force);

}  // namespace selfdoc::cli
