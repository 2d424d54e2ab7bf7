// selfdoc pack --dos: the DOS executable of a document, its banner's notice and its name.
#include "cli/dos_pack.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <iostream>
#include <utility>

#include "cli/document_loader.h"
#include "cli/report.h"
#include "image/legacy_layout.h"
#include "platform/host/host_files.h"

namespace selfdoc::cli {
namespace {

// Judges the file name alone, without its folder, and takes letters of either case. The name
// splits at its last dot, so A.B.EXE has the stem "A.B" and fails, as a dot is not among the
// allowed characters.
bool isDosName(const std::string& path) {
    const std::filesystem::path name = std::filesystem::path(path).filename();
    const std::string stem = name.stem().string();
    const std::string extension = name.extension().string();
    const auto fits = [](const std::string& part, std::size_t room) {
        constexpr std::string_view allowed = "!#$%&'()-@^_`{}~";
        return !part.empty() && part.size() <= room &&
               std::all_of(part.begin(), part.end(), [&](char c) {
                   // isalnum is undefined for a negative char, which a byte above 7Fh can be.
                   const auto byte = static_cast<unsigned char>(c);
                   return std::isalnum(byte) != 0 || allowed.find(c) != std::string_view::npos;
               });
    };
    // The extension comes with its dot, which substr drops. The test for empty must come first,
    // since substr(1) throws on an empty string; a bare final dot, as in "NAME.", leaves an empty
    // part and fails.
    return fits(stem, 8) && (extension.empty() || fits(extension.substr(1), 3));
}

// The notice file's lines in code page 437: at most five, each no wider than a banner line,
// within the banner's room, with no control character (an 1Ah would end TYPE's listing
// early).
Result<image::RightsNotice> readNotice(const std::string& path) {
    const auto bytes = readInputFile(path);
    if (!bytes) {
        return fail(bytes.error());
    }
    // Refuse makes a character that code page 437 lacks an error, where a title would show "?".
    image::ImportOptions options{image::TextEncoding::Auto, true, image::Unmappable::Refuse};
    const auto text = image::importText(*bytes, options);
    if (!text) {
        return fail(path + ": " + text.error().message);
    }
    image::RightsNotice notice;
    std::size_t lines = 0;
    std::size_t used = 0;
    std::string line;
    for (const std::uint8_t byte : text->text) {
        if (byte == '\n') {
            // Tested before the store: with five places, the sixth newline fails before anything
            // is written past the notice's end.
            if (lines == notice.size()) {
                return fail(path + ": a notice has at most " + std::to_string(notice.size()) +
                            " lines");
            }
            // Counted before the exchange empties the line. Newlines are left out, so lines of 30
            // and 40 characters use 70.
            used += line.size();
            notice[lines++] = std::exchange(line, {});
        } else if (byte == '\t') {
            // A tab becomes one space and counts as one character towards both limits.
            line.push_back(' ');
        } else if (byte != '\r') {
            // A carriage return has been dropped by now, so CR LF files pass; an 1Ah is refused
            // here.
            if (byte < 0x20) {
                return fail(path + ": a notice holds no control characters");
            }
            line.push_back(static_cast<char>(byte));
        }
    }
    // One byte is one character in code page 437, so byte counts serve for the room and the
    // widths.
    if (used > image::rightsNoticeRoom()) {
        return fail(path + ": the notice has " + std::to_string(used) +
                    " characters; the banner has room for " +
                    std::to_string(image::rightsNoticeRoom()));
    }
    for (std::size_t i = 0; i < lines; ++i) {
        if (notice[i].size() > image::bannerLineWidth) {
            return fail(path + ": line " + std::to_string(i + 1) + " has " +
                        std::to_string(notice[i].size()) +
                        " characters; a notice line has at most " +
                        std::to_string(image::bannerLineWidth));
        }
    }
    return notice;
}

}  // namespace

// A DOS program takes the input's name with .EXE; DOS itself sees only 8.3 names.
std::string defaultDosOutput(const std::string& input) {
    // Only the last extension is replaced: a.tar.gz gives a.tar.EXE. A path that ends in a slash
    // has no file name and gives an empty string.
    std::filesystem::path path(input);
    if (path.filename().empty() || path.stem().empty()) {
        return {};
    }
    return path.replace_extension(".EXE").string();
}

int packForDos(const image::DocumentImage& document, const std::optional<std::string>& noticePath,
               const std::string& output) {
    image::RightsNotice notice;
    if (noticePath) {
        // The notice is read and checked before the output is touched, so a bad one leaves an
        // existing file as it was.
        const auto read = readNotice(*noticePath);
        if (!read) {
            return report(fileError, read.error().message);
        }
        notice = *read;
    }
    // Only a note: the file is still written under the name given, and the exit code does not
    // change.
    if (!isDosName(output)) {
        std::cerr << "selfdoc: note: " << std::filesystem::path(output).filename().string()
                  << " is no DOS 8.3 name; DOS will show it by a shortened name\n";
    }
    const auto written = platform::host::writeFileAtomically(
        output, image::writeLegacyImage(document, notice), platform::host::NewFileMode::Ordinary);
    return written ? 0 : report(fileError, written.error().message);
}

// The banner's first line names the packer that made the file and its version.
std::string dosViewerName(const LoadedDocument& document) {
    // The viewer is asked about first, so a banner line without one names nothing. Documents of
    // other forms leave dosViewer false and get this answer too.
    if (!document.dosViewer) {
        return "none (the program ends at once)";
    }
    return document.dosBannerLine.empty() ? "unknown" : document.dosBannerLine;
}

}  // namespace selfdoc::cli
