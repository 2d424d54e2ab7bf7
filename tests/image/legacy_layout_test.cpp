// The legacy MZ layout written and read back, and every broken field refused by name.
#include "image/legacy_layout.h"

#include <gtest/gtest.h>

#include <string>

#include "dos/viewer_image.h"
#include "image/build_image.h"
#include "image/viewer_texts.h"
#include "platform/version.h"
#include "support/results.h"

namespace selfdoc::image {
namespace {

// Reads a little-endian word, low byte first, as MZ header fields are stored. The offset is not
// checked against the size, so callers assert the file's size first.
std::uint16_t wordAt(const std::vector<std::uint8_t>& file, std::size_t offset) {
    return static_cast<std::uint16_t>(file[offset] | (file[offset + 1] << 8));
}

void putWord(std::vector<std::uint8_t>& file, std::size_t offset, std::uint16_t value) {
    file[offset] = static_cast<std::uint8_t>(value & 0xFF);
    file[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

// 106 lines, 4,945 bytes of text: the file is 10,959 bytes long.
DocumentImage exampleImage() {
    std::string text;
    for (int line = 0; line < 106; ++line) {
        text += std::string(line < 69 ? 45 : 44, 'a' + line % 26) + "\r\n";
    }
    const std::string title(39, 'T');
    return *buildImage({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()},
                       {reinterpret_cast<const std::uint8_t*>(title.data()), title.size()});
}

// A file offset plus C0h is the address in memory, because the image begins after a 40h-byte
// header and is loaded at 100h. So the text at 16A8h has address 1768h, and the line table at
// 29F9h has address 2AB9h. The table holds one entry more than there are lines, 107 or 6Bh, whose
// last is the end of the text and so equals the table's own address.
TEST(LegacyLayout, WritesTheDocumentAtItsFixedPlaces) {
    const DocumentImage image = exampleImage();
    ASSERT_EQ(image.textLength(), 0x1351);
    const std::vector<std::uint8_t> file = writeLegacyImage(image);
    ASSERT_EQ(file.size(), 10959u);
    EXPECT_EQ(file[0], 'M');
    EXPECT_EQ(file[1], 'Z');
    // The MZ header counts 512-byte pages, the last one partly filled: 10959 = 21 * 512 + 207, so
    // this word is 207 (CFh) and the next is 22 pages (16h).
    EXPECT_EQ(wordAt(file, 0x02), 0x00CF);
    EXPECT_EQ(wordAt(file, 0x04), 0x0016);
    EXPECT_EQ(wordAt(file, 0x08), 4);
    // Extra memory in paragraphs: the image without its header is 2A8Fh bytes, or 2A9h paragraphs,
    // and 2A9h + D57h = 1000h, which is a full 64 KB.
    EXPECT_EQ(wordAt(file, 0x0A), 0x0D57);
    // The stack segment is relative to the load segment: FFF0h is 16 paragraphs back, at the
    // program segment prefix, so that offsets of 100h and up fall in the image.
    EXPECT_EQ(wordAt(file, 0x0E), 0xFFF0);
    EXPECT_EQ(wordAt(file, 0x14), 0x0100);
    EXPECT_EQ(wordAt(file, 0x1117), 0x1351);
    EXPECT_EQ(wordAt(file, 0x1119), 0x006B);
    EXPECT_EQ(wordAt(file, 0x111B), 0x2AB9);
    EXPECT_EQ(file[0x0F4D], 0x1F);
    // A title of 39 characters centred on 80 columns begins at (80 - 39) / 2 = 20, rounded down.
    EXPECT_EQ(file[0x0FD5 + 20], 'T');
    EXPECT_EQ(file[0x16A8], 'a');
    EXPECT_EQ(wordAt(file, 0x29F9), 0x1768);  // the table's first entry
    EXPECT_EQ(wordAt(file, 0x2ACD), 0x2AB9);  // and its last, the file's last bytes
}

// DOS's TYPE stops at 1Ah, so the banner is shown without the binary data behind it. The scan
// begins at 40h because the bytes before that are the MZ header, which is not part of what is
// checked here.
TEST(LegacyLayout, TheBannerEndsWithTheEndOfFileMarkAndNothingBeforeHoldsIt) {
    const std::vector<std::uint8_t> file = writeLegacyImage(exampleImage());
    EXPECT_EQ(file[0x01D0], '\r');
    EXPECT_EQ(file[0x01D1], '\n');
    EXPECT_EQ(file[0x01D2], 0x1A);
    for (std::size_t offset = 0x40; offset < 0x01D2; ++offset) {
        EXPECT_NE(file[offset], 0x1A) << offset;
    }
}

std::string bytesAt(const std::vector<std::uint8_t>& file, std::size_t offset, std::size_t size) {
    return {file.begin() + static_cast<std::ptrdiff_t>(offset),
            file.begin() + static_cast<std::ptrdiff_t>(offset + size)};
}

// The assembled viewer in its three code ranges, and every data area between them at its
// file offset with its initial value.
TEST(LegacyLayout, TheViewerFillsItsCodeRegionsAndEveryDataAreaHoldsItsValue) {
    const std::vector<std::uint8_t> file = writeLegacyImage(exampleImage());
    const auto viewer = dos::viewerImage();
    const std::string assembled(viewer.begin(), viewer.end());
    // A range's start is an address, so it is turned into two offsets: less imageOrigin it indexes
    // the assembled viewer, and less C0h it is the place in the file.
    for (const dos::CodeRange range : {dos::entryCode, dos::viewerCode, dos::commandCode}) {
        const std::size_t inImage = range.start - dos::imageOrigin;
        std::string code = assembled.substr(inImage, range.size);
        // The viewer's range ends with room for the write failure message, which the layout fills
        // from the texts. The expected code gets the same message at that place; replacing as many
        // bytes as the message has keeps the range's length.
        if (range.start == dos::viewerCode.start) {
            const auto& message = texts::writeFailedMessage;
            code.replace(code.size() - dos::writeFailedMessageSize, message.size(), message);
        }
        EXPECT_EQ(bytesAt(file, range.start - 0xC0u, range.size), code) << range.start;
    }
    const std::string zeros(1024, '\0');
    const std::string status(texts::initialStatusLine);
    // Values holding zero bytes are built with an explicit length or cut from zeros, since a plain
    // literal would end at its first zero. The last area points back into the one before it: its
    // word 15E5h is the address of file offset 1525h, which is 111Dh + 1024 + 4 + 4, where the
    // 129-byte tail begins.
    const struct {
        std::size_t offset;
        std::string bytes;
    } areas[] = {
        {0x01D3, std::string(texts::continueMessage)},
        {0x01F6, std::string(texts::videoModeRefusal)},
        {0x021F, std::string("\x00\xB0\xBA\x03", 4)},  // videoSegment, crtStatusPort
        {0x0223, zeros.substr(0, 2 + 7)},              // cellOffset, the control flags
        {0x0E90, zeros.substr(0, 4)},
        {0x0E94, std::string(texts::writePrompt)},
        {0x0F0A, "\x40" + zeros.substr(0, 65 + 1)},  // fileNameField, the byte after it
        {0x0F4D, "\x1F" + status + std::string(39, ' ')},
        {0x0FC5, std::string(texts::scanCodeTable.begin(), texts::scanCodeTable.end()) + '\0'},
        {0x1026, zeros.substr(0, 2) + "\x3F" + zeros.substr(0, 64)},
        {0x1069, std::string(texts::goToLinePrompt) + '\0' + "\x04" + zeros.substr(0, 5)},
        {0x10C0, std::string(texts::findPrompt) + '\0' + zeros.substr(0, 6)},
        {0x111D, zeros + zeros.substr(0, 4 + 4 + 129)},  // stack, saved stack, tail
        {0x15A6, std::string("\0\0\xE5\x15\0\0\x5C\0\0\0\x6C\0\0\0", 14)},
    };
    for (const auto& area : areas) {
        EXPECT_EQ(bytesAt(file, area.offset, area.bytes.size()), area.bytes) << area.offset;
    }
}

TEST(LegacyLayout, TheBannerNamesThePackerAndCarriesTheNotice) {
    RightsNotice notice{"(c) The Author", "", "Copy freely.", "", "Last line"};
    const std::vector<std::uint8_t> file = writeLegacyImage(exampleImage(), notice);
    // The 389 bytes from 4Eh reach through 1D2h, so they include the closing 1Ah.
    std::string banner = bytesAt(file, 0x4E, 389);
    // Compared before the padding is taken off, so this also shows that the first line has no
    // spaces at its end.
    EXPECT_EQ(banner.substr(0, banner.find('\r')),
              std::string("selfdoc ") + platform::versionText + " DOS document viewer");
    // Its lines are padded at their ends with spaces, which a listing does not show.
    for (auto at = banner.find(" \r\n"); at != std::string::npos; at = banner.find(" \r\n")) {
        // Takes one space from a line's end in each turn; the search starts over until no line
        // ends with a space.
        banner.erase(at, 1);
    }
    EXPECT_NE(
        banner.find("\r\n(c) The Author\r\n\r\nCopy freely.\r\n\r\nLast line\r\n\r\nTo read it"),
        std::string::npos);
    EXPECT_EQ(legacyBannerFirstLine(file), banner.substr(0, banner.find('\r')));
    EXPECT_TRUE(legacyFileHasViewer(file));

    notice[0] = std::string(500, 'x');  // cut to the room, the banner keeps its size
    const std::vector<std::uint8_t> cut = writeLegacyImage(exampleImage(), notice);
    EXPECT_EQ(cut.size(), file.size());
    EXPECT_EQ(bytesAt(cut, 0x4E + 386, 3), "\r\n\x1A");
    // With a line end on both sides the match must be exactly 79 characters wide; a longer run of
    // x would not fit between them.
    const std::string widest = "\r\n" + std::string(79, 'x') + "\r\n";  // and to a line's width
    EXPECT_NE(bytesAt(cut, 0x4E, 389).find(widest), std::string::npos);
    EXPECT_EQ(writeLegacyImage(exampleImage(), notice), cut);  // the same bytes every time
}

TEST(LegacyLayout, ReadsBackWhatItWrote) {
    const DocumentImage image = exampleImage();
    const auto read = readLegacyImage(writeLegacyImage(image));
    ASSERT_TRUE(read) << testing::refusalOf(read);
    EXPECT_EQ(read->text, image.text);
    EXPECT_EQ(read->lineStarts, image.lineStarts);
    EXPECT_EQ(read->headerLine, image.headerLine);
    EXPECT_EQ(read->textAttribute, image.textAttribute);

    // An empty document still stores one table entry, the end of its empty text, so its count word
    // is 1. A count of 0 is refused in the test below.
    const DocumentImage empty = *buildImage({}, {});
    const auto readEmpty = readLegacyImage(writeLegacyImage(empty));
    ASSERT_TRUE(readEmpty) << testing::refusalOf(readEmpty);
    EXPECT_EQ(readEmpty->lineCount(), 0);
}

// Each case changes a good file just enough to reach one check, and the exact message shows which
// check answered. A new case must therefore pass the checks that come before its own.
TEST(LegacyLayout, RefusesEachCorruptionNamingIt) {
    const std::vector<std::uint8_t> good = writeLegacyImage(exampleImage());
    // A constant, so that the lambdas can use it without a capture; with one they would not
    // convert to the plain function pointers in the struct.
    const std::size_t table = 0x29F9;
    const struct {
        const char* name;
        void (*corrupt)(std::vector<std::uint8_t>&);
        const char* refusal;
    } cases[] = {
        {"too short", [](auto& f) { f.resize(0x100); },
         "it is too short to be a packed document (256 bytes)"},
        {"signature", [](auto& f) { f[0] = 'Z'; }, "it has no MZ signature"},
        {"cut short", [](auto& f) { f.pop_back(); },
         "its header gives a size of 10959 bytes, but the file has 10958"},
        {"header size", [](auto& f) { putWord(f, 0x08, 2); },
         "its header is not the 64 bytes of a packed document"},
        {"no entries", [](auto& f) { putWord(f, 0x1119, 0); },
         "its line count word (0) is out of range"},
        {"table address", [](auto& f) { putWord(f, 0x111B, 0x2ABA); },
         "its line table does not follow the text"},
        {"segment",
         [](auto& f) {
             // The two words are changed together: 1768h + F000h is 10768h, which a word holds as
             // 0768h. The table address thus still agrees with the text length modulo 64 KB, and
             // the refusal comes from the segment limit instead.
             putWord(f, 0x1117, 0xF000);
             putWord(f, 0x111B, 0x0768);
         },
         "its text and line table do not fit in the 64 KB segment"},
        {"table not last", [](auto& f) { putWord(f, 0x1119, 0x6A); },
         "its line table is not the last thing in the file"},
        {"first entry", [](auto& f) { putWord(f, table, 0x1769); },
         "its document is damaged: the line table does not start at the text"},
        {"not increasing", [](auto& f) { putWord(f, table + 4, 0x1768 + 47); },
         "its document is damaged: line start 2 does not come after the one before it"},
        {"last entry", [](auto& f) { putWord(f, table + 212, 0x2AB8); },
         "its document is damaged: the line table does not end at the end of the text"},
        {"no CR LF", [](auto& f) { f[0x16A8 + 45] = 'x'; },
         "its document is damaged: line 1 does not end with CR LF"},
        {"stray LF", [](auto& f) { f[0x16A8 + 3] = '\n'; },
         "its document is damaged: line 1 holds a CR or LF before its end"},
    };
    for (const auto& c : cases) {
        std::vector<std::uint8_t> file = good;
        c.corrupt(file);
        // These two cases are about the file's size itself, so their headers must keep the size of
        // the whole file.
        if (std::string(c.name) != "cut short" && std::string(c.name) != "too short") {
            // Keep the header's size fields true, so that the fault named is the one made.
            putWord(file, 0x02, static_cast<std::uint16_t>(file.size() % 512));
            putWord(file, 0x04, static_cast<std::uint16_t>((file.size() + 511) / 512));
        }
        const auto read = readLegacyImage(file);
        EXPECT_FALSE(read) << c.name;
        EXPECT_EQ(testing::refusalOf(read), c.refusal) << c.name;
    }
}

}  // namespace
}  // namespace selfdoc::image
