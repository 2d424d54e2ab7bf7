// The Windows program's layout: its PE header told from the DOS layout, the document behind
// its sections and in front of a signature's certificate table, and the checksum.
#include "image/pe_layout.h"

#include <gtest/gtest.h>

#include <string>

#include "image/packed_executable.h"
#include "platform/little_endian.h"

namespace selfdoc::image::pe {
namespace {

namespace le = platform::little_endian;

// A PE32+ program's headers as a linker lays them out, one section of 512 bytes at 512.
constexpr std::size_t peAt = 0x40;
// The optional header follows the 4-byte signature and the 20-byte file header: 40h + 24 = 88.
constexpr std::size_t optionalAt = peAt + 24;
// 112 bytes of fixed PE32+ fields and 16 data directories of 8 bytes each: 112 + 128 = 240.
constexpr std::size_t optionalSize = 240;
// The certificate table is data directory 4, so its entry lies at 88 + 112 + 32 = 232.
constexpr std::size_t certificateEntry = optionalAt + 112 + std::size_t{4} * 8;
constexpr std::size_t runtimeSize = 0x400;

// Fills in only a few header fields and leaves the rest zero, the checksum and the certificate
// entry among them. Later tests count on both zeros: one for an unsigned program, the other when
// the packed program is compared with this one.
std::vector<std::uint8_t> sampleRuntime() {
    std::vector<std::uint8_t> program(runtimeSize, 0);
    program[0] = 'M';
    program[1] = 'Z';
    le::write<std::uint32_t>(program, 0x3C, peAt);
    program[peAt] = 'P';
    program[peAt + 1] = 'E';
    le::write<std::uint16_t>(program, peAt + 4, 0x8664);
    le::write<std::uint16_t>(program, peAt + 6, 1);
    le::write<std::uint16_t>(program, peAt + 20, optionalSize);
    le::write<std::uint16_t>(program, optionalAt, 0x20B);
    le::write<std::uint32_t>(program, optionalAt + 108, 16);
    // The section table starts right behind the optional header, at 88 + 240 = 328. The fields at
    // 16 and 20 are the section's raw size and file offset, so its data ends at 200h + 200h =
    // 400h, the runtime's size.
    const std::size_t section = optionalAt + optionalSize;
    le::write<std::uint32_t>(program, section + 16, 0x200);
    le::write<std::uint32_t>(program, section + 20, 0x200);
    for (std::size_t at = 0x200; at < runtimeSize; ++at) {
        // The pattern, taken modulo 256, differs from byte to byte, so a shifted or overwritten
        // section would not compare equal.
        program[at] = static_cast<std::uint8_t>(at * 7);
    }
    return program;
}

DocumentImage sample() {
    const std::string text = "first\nsecond ~4E line\n";
    const std::string title = "Sample";
    return *buildImage({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()},
                       {reinterpret_cast<const std::uint8_t*>(title.data()), title.size()});
}

std::vector<std::uint8_t> packedSample() {
    return *packWindowsProgram(sampleRuntime(), sample());
}

// Works in two steps, like a reader that does not load the whole file: the headers come from the
// first headerBytes, and the rest is fetched through the callback by offset and length.
Result<DocumentImage> readBack(const std::vector<std::uint8_t>& file) {
    const auto headers = readPeHeaders(std::span(file).first(std::min(file.size(), headerBytes)));
    if (!headers) {
        return fail("no PE headers");
    }
    // A range past the end gives fewer bytes, or none, instead of a failure, so readWindowsProgram
    // has to notice a short file itself.
    const auto reader = [&](std::uint64_t offset, std::size_t length) {
        const std::size_t from = std::min<std::size_t>(offset, file.size());
        const std::size_t to = std::min(from + length, file.size());
        return std::optional(std::vector<std::uint8_t>(file.begin() + static_cast<long>(from),
                                                       file.begin() + static_cast<long>(to)));
    };
    return readWindowsProgram(*headers, file.size(), reader);
}

// As a signing tool does: the file padded to eight bytes, the certificate table appended and
// named in the optional header.
void sign(std::vector<std::uint8_t>& file, std::size_t padding, std::size_t tableSize) {
    file.resize(file.size() + padding, 0);
    const std::size_t table = file.size();
    file.resize(table + tableSize, 0x5A);
    le::write<std::uint32_t>(file, certificateEntry, static_cast<std::uint32_t>(table));
    le::write<std::uint32_t>(file, certificateEntry + 4, static_cast<std::uint32_t>(tableSize));
}

TEST(PeLayout, TheHeadersOfAPe32PlusProgramAreFound) {
    const auto headers = readPeHeaders(sampleRuntime());
    ASSERT_TRUE(headers);
    EXPECT_EQ(headers->checksumAt, optionalAt + 64);
    EXPECT_EQ(headers->certificateEntryAt, certificateEntry);
    EXPECT_EQ(headers->certificateOffset, 0u);
    EXPECT_EQ(headers->sectionsEnd, runtimeSize);
}

// Each copy spoils one thing in a program that is otherwise found, so the refusal can come from
// that alone.
TEST(PeLayout, AnythingButAPe32PlusProgramHasNoHeaders) {
    std::vector<std::uint8_t> dos = sampleRuntime();
    dos[peAt] = 0;  // an MZ file whose e_lfanew points at no PE signature: the DOS layout
    EXPECT_FALSE(readPeHeaders(dos));
    std::vector<std::uint8_t> pe32 = sampleRuntime();
    // 10Bh marks the 32-bit PE32 format, whose optional header has other offsets.
    le::write<std::uint16_t>(pe32, optionalAt, 0x10B);
    EXPECT_FALSE(readPeHeaders(pe32));
    std::vector<std::uint8_t> farAway = sampleRuntime();
    // So near the top of 32 bits that adding a header offset would wrap: FFFFFFF0h + 24 is 8 in
    // 32-bit arithmetic, which would seem to lie inside the file.
    le::write<std::uint32_t>(farAway, 0x3C, 0xFFFFFFF0u);
    EXPECT_FALSE(readPeHeaders(farAway));
    const std::vector<std::uint8_t> whole = sampleRuntime();
    // Cut 20 bytes into the optional header: the signature and the format word are there, but the
    // checksum and directories are not.
    EXPECT_FALSE(readPeHeaders(std::span(whole).first(optionalAt + 20)));
    EXPECT_FALSE(readPeHeaders(std::vector<std::uint8_t>{'M', 'Z'}));
}

TEST(PeLayout, APackedProgramReadsBackWithItsLengthAlignedAndItsChecksumSet) {
    const auto file = packedSample();
    EXPECT_EQ(file.size() % certificateAlignment, 0u);
    const auto headers = readPeHeaders(file);
    ASSERT_TRUE(headers);
    EXPECT_EQ(le::read<std::uint32_t>(file, headers->checksumAt),
              peChecksum(file, headers->checksumAt));
    const auto image = readBack(file);
    ASSERT_TRUE(image) << image.error().message;
    EXPECT_EQ(image->text, sample().text);
    // The checksum is set back to the zero sampleRuntime has before comparing, since packing
    // writes it into the header.
    std::vector<std::uint8_t> program(file.begin(), file.begin() + runtimeSize);
    le::write<std::uint32_t>(program, headers->checksumAt, 0);
    EXPECT_EQ(program, sampleRuntime());  // the runtime as it was, but for its checksum
}

TEST(PeLayout, TheDocumentIsFoundInFrontOfACertificateTable) {
    // The packed file is already a multiple of certificateAlignment long, so 3 and 7 put zero
    // bytes between the document and the table. The document's end must be found in front of those
    // as well.
    for (const std::size_t padding : {0u, 3u, 7u}) {
        auto file = packedSample();
        sign(file, padding, 1200);
        const auto image = readBack(file);
        ASSERT_TRUE(image) << padding << ": " << image.error().message;
        EXPECT_EQ(image->text, sample().text);
    }
}

TEST(PeLayout, ACutOrDamagedProgramIsNamedAsSuch) {
    auto cut = packedSample();
    cut.pop_back();
    EXPECT_EQ(readBack(cut).error().message, "its document is cut short");
    auto changed = packedSample();
    changed[runtimeSize + 100] ^= 1;
    EXPECT_NE(readBack(changed).error().message.find("damaged"), std::string::npos);
    EXPECT_NE(readBack(sampleRuntime()).error().message.find("carries no document"),
              std::string::npos);
    const auto runtime = sampleRuntime();
    // The section is said to end at 400h, so a file of 300h bytes keeps its headers whole but
    // loses half of the section.
    const std::vector<std::uint8_t> headersOnly(runtime.begin(), runtime.begin() + 0x300);
    EXPECT_EQ(readBack(headersOnly).error().message, "it is cut short inside its program");
    auto signedButCut = packedSample();
    sign(signedButCut, 0, 64);
    signedButCut.resize(signedButCut.size() - 10);  // the table no longer ends the file
    EXPECT_EQ(readBack(signedButCut).error().message, "its document is cut short");
}

TEST(PeLayout, TheChecksumSumsWordsWithCarryLeavingItsOwnFieldOut) {
    // The file's length is added after the folding: 2 + 1 + 9 = 12. If the four 99h bytes at
    // offset 4 were counted, the sum would differ.
    const std::vector<std::uint8_t> words = {0xFF, 0xFF, 0x02, 0x00, 0x99, 0x99, 0x99, 0x99, 0x01};
    // FFFFh + 2 folds to 2; the field at 4 is left out; the odd last byte is a word of its own.
    EXPECT_EQ(peChecksum(words, 4), 2u + 1u + words.size());
}

TEST(PeLayout, ARuntimeThatIsNoPe32PlusProgramIsRefused) {
    EXPECT_FALSE(packWindowsProgram(std::vector<std::uint8_t>(64, 0), sample()));
}

}  // namespace
}  // namespace selfdoc::image::pe
