// The stored formats stay byte for byte what they were: a small document packed now must
// give exactly the bytes kept under tests/fixtures/. The legacy file's banner names the
// version, so a new version number means new fixtures (SELFDOC_UPDATE_GOLDEN=1 rewrites
// them; review the change like code).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "image/build_image.h"
#include "image/legacy_layout.h"
#include "image/packed_executable.h"
#include "support/files.h"
#include "support/fixtures.h"

namespace selfdoc::image {
namespace {

using testing::bytesOf;
using testing::expectFixture;
using testing::fixtureBytes;

DocumentImage fixtureDocument() {
    const auto text = bytesOf(
        "~1EA packed fixture\n\nline three ~/H{Title}\tand a tab\n\xC9\xCD\xBB box\n~#1 label\n"
        "last");
    return *buildImage(text, bytesOf("Fixture"));
}

TEST(StoredFormats, APackedDocumentGivesTheBytesItGaveBefore) {
    const DocumentImage document = fixtureDocument();
    expectFixture("packed_payload.bin", packedPayload(document, 123456));
    expectFixture("legacy_packed.bin", writeLegacyImage(document));
}

TEST(StoredFormats, TheKeptFilesReadBackAsTheDocument) {
    const DocumentImage document = fixtureDocument();
    const auto legacy = readLegacyImage(fixtureBytes("legacy_packed.bin"));
    ASSERT_TRUE(legacy);
    EXPECT_EQ(legacy->text, document.text);
    const auto payload = fixtureBytes("packed_payload.bin");
    const std::span<const std::uint8_t> bytes(payload);
    const auto trailer = readTrailer(bytes.last(trailerSize));
    ASSERT_TRUE(trailer);
    EXPECT_EQ(trailer->payloadOffset, 123456u);
    const auto read =
        readPayload(*trailer, 123456 + payload.size(), bytes.first(payload.size() - trailerSize));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->lineStarts, document.lineStarts);
}

}  // namespace
}  // namespace selfdoc::image
