// The legacy MZ file at its fixed offsets: written with the DOS viewer, its fixed texts and
// tables, and read only after every field of its layout has been checked.
#include "image/legacy_layout.h"

#include <algorithm>
#include <string_view>

#include "dos/viewer_image.h"
#include "image/legacy_places.h"
#include "image/viewer_texts.h"
#include "platform/little_endian.h"
#include "platform/text_mode.h"
#include "platform/version.h"

namespace selfdoc::image {
namespace {

namespace at = legacy::at;
using legacy::fileToSegment;

constexpr std::size_t bannerSize = 389;
constexpr std::size_t statusPaddingSize = 39;
constexpr std::size_t pageSize = 512;
constexpr std::uint16_t segmentParagraphs = 0x1000;

std::uint16_t wordAt(std::span<const std::uint8_t> file, std::size_t offset) {
    return platform::little_endian::read<std::uint16_t>(file, offset);
}

// Every word of the layout is 16 bits; a wider value keeps its low word.
void putWord(std::vector<std::uint8_t>& file, std::size_t offset, std::uint32_t value) {
    platform::little_endian::write(std::span(file), offset, static_cast<std::uint16_t>(value));
}

void putBytes(std::vector<std::uint8_t>& file, std::size_t offset, std::string_view bytes) {
    std::copy(bytes.begin(), bytes.end(), file.begin() + static_cast<std::ptrdiff_t>(offset));
}

Failure refused(std::string why) {
    return fail(std::move(why));
}

// Size in bytes that the MZ header's page fields give.
std::size_t sizeFromHeader(std::span<const std::uint8_t> file) {
    const std::size_t pages = wordAt(file, at::pageCount);
    const std::size_t last = wordAt(file, at::lastPageBytes);
    if (pages == 0) {
        return 0;
    }
    return (pages - 1) * pageSize + (last == 0 ? pageSize : last);
}

// What a reader who lists the file with TYPE sees; TYPE stops at the 1Ah at its end. The
// lines are padded with spaces at their ends to fill the banner's fixed size, none past
// the widest line a DOS screen shows without wrapping.
std::string bannerNameLine() {
    return std::string("selfdoc ") + platform::versionText + " DOS document viewer";
}
constexpr std::string_view bannerAboutLine = "This file is a document packed with its own viewer.";
constexpr std::string_view bannerStartLine =
    "To read it, type the name of this file at the DOS prompt.";
constexpr std::string_view lineEnd = "\r\n";
constexpr char endOfFile = 0x1A;
// The name, the about line, the notice's lines, an empty line and the start line.
constexpr std::size_t bannerLines = 2 + std::tuple_size_v<RightsNotice> + 2;
static_assert(bannerLines * (bannerLineWidth + lineEnd.size()) + 1 >= bannerSize,
              "the padding always fits within the lines' width");

// The banner's lines, each ended by CR LF, and the end-of-file mark; the lines are padded at
// their ends, from the last one up, until they fill the banner.
std::string padAndJoin(std::vector<std::string> lines) {
    std::size_t used = lines.size() * lineEnd.size() + 1;
    for (const std::string& line : lines) {
        used += line.size();
    }
    std::size_t padding = bannerSize - used;
    for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
        const std::size_t added = std::min(padding, bannerLineWidth - line->size());
        line->append(added, ' ');
        padding -= added;
    }
    std::string banner;
    for (const std::string& line : lines) {
        banner += line;
        banner += lineEnd;
    }
    return banner + endOfFile;
}

std::string bannerText(const RightsNotice& notice) {
    std::vector<std::string> lines{bannerNameLine(), std::string(bannerAboutLine)};
    std::size_t room = rightsNoticeRoom();
    for (const std::string& line : notice) {
        const std::size_t kept = std::min({line.size(), room, bannerLineWidth});
        lines.emplace_back(line, 0, kept);
        room -= kept;
    }
    lines.emplace_back();
    lines.emplace_back(bannerStartLine);
    return padAndJoin(std::move(lines));
}

// Copies one code range of the assembled viewer to its place in the file.
void putCodeRange(std::vector<std::uint8_t>& file, dos::CodeRange range) {
    const auto image = dos::viewerImage();
    std::copy_n(image.begin() + (range.start - dos::imageOrigin), range.size,
                file.begin() + (range.start - fileToSegment));
}

// A prompt field: its capacity, then capacity + 1 empty cells.
void putEmptyField(std::vector<std::uint8_t>& file, std::size_t offset, std::uint8_t capacity) {
    file[offset] = capacity;
}

// The header words that start the program at the first byte of its load module with every
// segment register at the prefix: the same in every file of the layout, whatever it holds.
struct HeaderWord {
    std::size_t offset;
    std::uint16_t value;
};
constexpr std::array<HeaderWord, 5> layoutHeaderWords = {{{at::headerParagraphs, 4},
                                                          {at::initialSs, 0xFFF0},
                                                          {at::initialSp, 0xFFFE},
                                                          {at::initialIp, 0x0100},
                                                          {at::initialCs, 0xFFF0}}};

void putHeader(std::vector<std::uint8_t>& file) {
    const std::size_t size = file.size();
    const std::size_t paragraphs = (size - at::loadModule + 15) / 16;
    file[0] = 'M';
    file[1] = 'Z';
    putWord(file, at::lastPageBytes, static_cast<std::uint32_t>(size % pageSize));
    putWord(file, at::pageCount, static_cast<std::uint32_t>((size + pageSize - 1) / pageSize));
    putWord(file, at::minimumExtra, static_cast<std::uint32_t>(segmentParagraphs - paragraphs));
    putWord(file, at::maximumExtra, 0xFFFF);
    for (const HeaderWord word : layoutHeaderWords) {
        putWord(file, word.offset, word.value);
    }
    putWord(file, at::relocationTable, 0x0040);
}

void putViewerData(std::vector<std::uint8_t>& file, const RightsNotice& notice) {
    putCodeRange(file, dos::entryCode);
    putCodeRange(file, dos::viewerCode);
    putCodeRange(file, dos::commandCode);
    putBytes(file, dos::writeFailedMessagePlace - fileToSegment, texts::writeFailedMessage);
    putBytes(file, at::banner, bannerText(notice));
    putBytes(file, at::continueMessage, texts::continueMessage);
    putBytes(file, at::videoModeMessage, texts::videoModeRefusal);
    putWord(file, at::videoSegment, platform::monochromeVideoSegment);
    putWord(file, at::crtStatusPort, platform::monochromeCrtStatusPort);
    putBytes(file, at::writePrompt, texts::writePrompt);
    putEmptyField(file, at::fileNameField, texts::fileNameCapacity);
    putBytes(file, at::statusLine, texts::initialStatusLine);
    putBytes(file, at::statusPadding, std::string(statusPaddingSize, ' '));
    std::copy(texts::scanCodeTable.begin(), texts::scanCodeTable.end(),
              file.begin() + static_cast<std::ptrdiff_t>(at::scanCodeTable));
    putEmptyField(file, at::searchString, texts::searchCapacity);
    putBytes(file, at::goToLinePrompt, texts::goToLinePrompt);
    putEmptyField(file, at::lineNumberField, texts::lineNumberCapacity);
    putBytes(file, at::findPrompt, texts::findPrompt);
    // Program-execution block: environment 0, the command tail, the two FCBs at 5Ch, 6Ch.
    putWord(file, at::execParameterBlock + 2, legacy::inSegment(at::commandTail));
    putWord(file, at::execParameterBlock + 6, 0x005C);
    putWord(file, at::execParameterBlock + 10, 0x006C);
}

}  // namespace

std::size_t rightsNoticeRoom() {
    return bannerSize - 1 - bannerLines * lineEnd.size() - bannerNameLine().size() -
           bannerAboutLine.size() - bannerStartLine.size();
}

std::vector<std::uint8_t> writeLegacyImage(const DocumentImage& image, const RightsNotice& notice) {
    std::vector<std::uint8_t> file(at::text + image.text.size() + 2 * image.lineStarts.size(), 0);
    putHeader(file);
    putViewerData(file, notice);
    file[at::textAttribute] = image.textAttribute;
    std::copy(image.headerLine.begin(), image.headerLine.end(),
              file.begin() + static_cast<std::ptrdiff_t>(at::headerLine));
    putWord(file, at::textLength, image.textLength());
    putWord(file, at::entryCount, static_cast<std::uint16_t>(image.entryCount()));
    putWord(file, at::lineStartsAddress, image.lineStartsAddress());
    std::copy(image.text.begin(), image.text.end(),
              file.begin() + static_cast<std::ptrdiff_t>(at::text));
    std::size_t table = at::text + image.text.size();
    for (const std::uint16_t start : image.lineStarts) {
        putWord(file, table, start);
        table += 2;
    }
    return file;
}

namespace {

std::optional<std::string> findLayoutFault(std::span<const std::uint8_t> file) {
    if (file.size() < at::text) {
        return "it is too short to be a packed document (" + std::to_string(file.size()) +
               " bytes)";
    }
    if (file[0] != 'M' || file[1] != 'Z') {
        return std::string("it has no MZ signature");
    }
    if (sizeFromHeader(file) != file.size()) {
        return "its header gives a size of " + std::to_string(sizeFromHeader(file)) +
               " bytes, but the file has " + std::to_string(file.size());
    }
    if (wordAt(file, at::headerParagraphs) != 4) {
        return std::string("its header is not the 64 bytes of a packed document");
    }
    const std::uint32_t length = wordAt(file, at::textLength);
    const std::uint32_t entries = wordAt(file, at::entryCount);
    if (entries == 0 || entries > 0x7FFF) {
        return "its line count word (" + std::to_string(entries) + ") is out of range";
    }
    if (textStart + length + 2 * entries > segmentEnd) {
        return std::string("its text and line table do not fit in the 64 KB segment");
    }
    if (wordAt(file, at::lineStartsAddress) != textStart + length) {
        return std::string("its line table does not follow the text");
    }
    if (file.size() != at::text + length + std::size_t{2} * entries) {
        return std::string("its line table is not the last thing in the file");
    }
    return std::nullopt;
}

}  // namespace

std::string legacyBannerFirstLine(std::span<const std::uint8_t> file) {
    if (file.size() < at::banner + bannerSize) {
        return {};
    }
    const auto banner = file.subspan(at::banner, bannerSize);
    const auto end = std::find(banner.begin(), banner.end(), '\r');
    return {banner.begin(), end};
}

// DOS reads the header's first 28 bytes; a text cannot give them, since a last page of under
// 512 bytes needs a 00h or 01h byte at offset 3.
bool hasDosProgramHeader(std::span<const std::uint8_t> file) {
    constexpr std::size_t fixedHeader = 0x1C;
    constexpr std::size_t smallestHeader = 0x20;  // two paragraphs hold the fixed part
    if (file.size() < fixedHeader || file[0] != 'M' || file[1] != 'Z') {
        return false;
    }
    const std::size_t header = std::size_t{wordAt(file, at::headerParagraphs)} * 16;
    return wordAt(file, at::lastPageBytes) < pageSize && wordAt(file, at::pageCount) > 0 &&
           header >= smallestHeader && header <= sizeFromHeader(file);
}

bool hasLegacyLayoutHeader(std::span<const std::uint8_t> file) {
    return hasDosProgramHeader(file) &&
           std::all_of(layoutHeaderWords.begin(), layoutHeaderWords.end(),
                       [&](HeaderWord word) { return wordAt(file, word.offset) == word.value; });
}

bool legacyFileHasViewer(std::span<const std::uint8_t> file) {
    // The entry code of packers without a viewer: mov ax,4C00h; int 21h.
    constexpr std::array<std::uint8_t, 5> endsAtOnce = {0xB8, 0x00, 0x4C, 0xCD, 0x21};
    return file.size() > at::banner &&
           !std::equal(endsAtOnce.begin(), endsAtOnce.end(), file.begin() + at::loadModule);
}

Result<DocumentImage> readLegacyImage(std::span<const std::uint8_t> file) {
    if (auto fault = findLayoutFault(file)) {
        return refused(*fault);
    }
    const std::size_t length = wordAt(file, at::textLength);
    const std::size_t entries = wordAt(file, at::entryCount);
    DocumentImage image;
    image.textAttribute = file[at::textAttribute];
    std::copy_n(file.begin() + static_cast<std::ptrdiff_t>(at::headerLine), image.headerLine.size(),
                image.headerLine.begin());
    image.text.assign(file.begin() + static_cast<std::ptrdiff_t>(at::text),
                      file.begin() + static_cast<std::ptrdiff_t>(at::text + length));
    for (std::size_t i = 0; i < entries; ++i) {
        image.lineStarts.push_back(wordAt(file, at::text + length + 2 * i));
    }
    if (auto fault = findInvariantFault(image)) {
        return refused("its document is damaged: " + *fault);
    }
    return image;
}

}  // namespace selfdoc::image
