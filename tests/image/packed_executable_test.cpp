// The payload and trailer of a self-displaying executable, and every damage refused.
#include "image/packed_executable.h"

#include <gtest/gtest.h>

#include <string>

#include "support/results.h"

namespace selfdoc::image {
namespace {

DocumentImage sample() {
    const std::string text = "first\nsecond ~4E line\n";
    const std::string title = "Sample";
    return *buildImage({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()},
                       {reinterpret_cast<const std::uint8_t*>(title.data()), title.size()});
}

// A stand-alone file as the tests build it: programSize bytes of filler, then the payload with its
// trailer.
struct Packed {
    std::vector<std::uint8_t> file;
    std::size_t programSize = 100;
};

// The payload is made for the program size in front of it, since the trailer records where the
// payload starts. The filler must have exactly that length or the reader refuses the file as
// misplaced.
Packed packedSample() {
    Packed packed;
    packed.file.assign(packed.programSize, 0xAA);
    const auto payload = packedPayload(sample(), packed.programSize);
    packed.file.insert(packed.file.end(), payload.begin(), payload.end());
    return packed;
}

// Reads from the end as the trailer requires: the last trailerSize bytes tell where the payload
// is. The file must hold at least that many bytes, because last() has that as its precondition.
Result<DocumentImage> readBack(const std::vector<std::uint8_t>& file) {
    const std::span<const std::uint8_t> bytes(file);
    const auto trailer = readTrailer(bytes.last(trailerSize));
    if (!trailer) {
        return fail("no trailer");
    }
    // Offset and length are clamped to the file so that a damaged trailer cannot make subspan go
    // out of range; readPayload then gets the unclamped trailer and refuses it itself.
    const std::size_t offset = std::min<std::size_t>(trailer->payloadOffset, file.size());
    const std::size_t length = std::min<std::size_t>(trailer->payloadLength, file.size() - offset);
    return readPayload(*trailer, file.size(), bytes.subspan(offset, length));
}

// CBF43926h is the published check value of CRC-32 for these nine digits, so this holds without
// comparing against another library.
TEST(PackedExecutable, CrcMatchesTheStandardCheckValue) {
    const std::string check = "123456789";
    EXPECT_EQ(crc32({reinterpret_cast<const std::uint8_t*>(check.data()), check.size()}),
              0xCBF43926u);
}

TEST(PackedExecutable, ThePayloadReadsBackAsTheImage) {
    const auto read = readBack(packedSample().file);
    ASSERT_TRUE(read) << testing::refusalOf(read);
    const DocumentImage original = sample();
    EXPECT_EQ(read->text, original.text);
    EXPECT_EQ(read->lineStarts, original.lineStarts);
    EXPECT_EQ(read->headerLine, original.headerLine);
    EXPECT_EQ(read->textAttribute, 0x1F);
}

TEST(PackedExecutable, RefusesAChangedOrMisplacedPayload) {
    // The damage is placed from the end for trailer fields and from programSize for the payload.
    // With a byte added in front, the trailer still says 100 while the payload starts at 101, so
    // the position is refused although no payload byte changed.
    const struct {
        const char* name;
        void (*damage)(std::vector<std::uint8_t>&, std::size_t programSize);
        const char* refusal;
    } cases[] = {
        {"a text byte", [](auto& f, std::size_t p) { f[p + 90] ^= 1; },
         "its document is damaged (the checksum does not match)"},
        {"the version", [](auto& f, std::size_t) { f[f.size() - 24] = 9; },
         "its document is of format 9, which this selfdoc does not know"},
        {"the offset", [](auto& f, std::size_t) { f[f.size() - 20] ^= 1; },
         "its document is cut short or misplaced"},
        {"a byte added before", [](auto& f, std::size_t) { f.insert(f.begin(), 0); },
         "its document is cut short or misplaced"},
    };
    for (const auto& c : cases) {
        // Packed anew for each case, so that one damage does not carry over to the next.
        Packed packed = packedSample();
        c.damage(packed.file, packed.programSize);
        const auto read = readBack(packed.file);
        EXPECT_FALSE(read) << c.name;
        EXPECT_EQ(testing::refusalOf(read), c.refusal) << c.name;
    }
    std::vector<std::uint8_t> noTrailer(64, 'x');
    EXPECT_FALSE(readTrailer(std::span<const std::uint8_t>(noTrailer).last(trailerSize)));
}

}  // namespace
}  // namespace selfdoc::image
