// A recording as GIF, decoded again: a frame for each change of the picture, their delays
// the show's time, and the frames laid over each other the machine's last screen.
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cstring>

#include "export/export_support.h"
#include "export/key_script.h"
#include "export/raster.h"

namespace selfdoc::testing {
namespace {

// The read position in the encoded bytes, handed to giflib as its user data. It only points at the
// vector, which has to outlive the decoding.
struct Reader {
    const std::vector<std::uint8_t>* bytes;
    std::size_t at = 0;
};

// giflib's read callback. A request past the end is cut to what is left, and giflib takes the
// short count as a failed read, so a truncated file fails the test instead of being read beyond
// its end.
int readBytes(GifFileType* gif, GifByteType* into, int length) {
    auto* reader = static_cast<Reader*>(gif->UserData);
    const auto count =
        std::min(static_cast<std::size_t>(length), reader->bytes->size() - reader->at);
    std::memcpy(into, reader->bytes->data() + reader->at, count);
    reader->at += count;
    return static_cast<int>(count);
}

// The number of frames whose picture differs from the one before, the first included.
std::size_t pictureChanges(const Recording& recording) {
    std::size_t changes = 1;
    exporting::Raster before = exporting::rasterize(recording.frames.front().screen, 1);
    for (std::size_t index = 1; index < recording.frames.size(); ++index) {
        exporting::Raster after = exporting::rasterize(recording.frames[index].screen, 1);
        changes += after == before ? 0 : 1;
        before = std::move(after);
    }
    return changes;
}

TEST(ExportGif, FramesAreTheChangesWithTheirDelaysAndEndOnTheLastScreen) {
    const Recording recording = recordingOf(autoScrollShow(40));
    // The scale is applied as the lines are written: the frames laid over each other must
    // still be the picture drawn at that scale.
    for (const int scale : {1, 3}) {
        SCOPED_TRACE(scale);
        const std::vector<std::uint8_t> gif = gifOf(recording, scale);
        Reader reader{&gif};
        int error = 0;
        GifFileType* decoded = DGifOpen(&reader, readBytes, &error);
        ASSERT_NE(decoded, nullptr);
        ASSERT_EQ(DGifSlurp(decoded), GIF_OK);
        EXPECT_EQ(static_cast<std::size_t>(decoded->ImageCount), pictureChanges(recording));
        const int width = 640 * scale;
        EXPECT_EQ(decoded->SWidth, width);
        EXPECT_EQ(decoded->SHeight, 400 * scale);
        ASSERT_NE(decoded->SColorMap, nullptr);
        EXPECT_EQ(decoded->SColorMap->ColorCount, 16);

        std::vector<std::uint8_t> canvas(static_cast<std::size_t>(width) * 400 * scale, 0);
        int centiseconds = 0;
        for (int index = 0; index < decoded->ImageCount; ++index) {
            const SavedImage& image = decoded->SavedImages[index];
            const GifImageDesc& place = image.ImageDesc;
            for (int y = 0; y < place.Height; ++y) {
                const std::size_t at =
                    static_cast<std::size_t>(place.Top + y) * static_cast<std::size_t>(width) +
                    static_cast<std::size_t>(place.Left);
                std::memcpy(&canvas[at],
                            image.RasterBits + static_cast<std::ptrdiff_t>(y) * place.Width,
                            static_cast<std::size_t>(place.Width));
            }
            GraphicsControlBlock control{};
            ASSERT_EQ(DGifSavedExtensionToGCB(decoded, index, &control), GIF_OK);
            if (index + 1 < decoded->ImageCount) {
                centiseconds += control.DelayTime;
            }
        }
        EXPECT_EQ(canvas, exporting::rasterize(recording.frames.back().screen, scale).pixels);
        // 17 lines at 8 ticks each, give or take the rounding to hundredths.
        EXPECT_NEAR(centiseconds, 17 * 8 * 100 / exporting::ticksPerSecond, 1.0);
        DGifCloseFile(decoded, &error);
    }
}

}  // namespace
}  // namespace selfdoc::testing
