// The GIF through giflib's encoder, into the sink as it goes.
#include "export/gif_file.h"

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <optional>

#include "export/key_script.h"
#include "export/raster.h"
#include "platform/pc_palette.h"

namespace selfdoc::exporting {
namespace {

// The rectangle of the pixels that differ; none when none does.
std::optional<Box> changedBox(const Raster& before, const Raster& after) {
    // Rows are scanned downwards, so top is set once and bottom follows the latest differing row;
    // right and bottom lie one past the last pixel. Differences at (5,2) and (3,7) first give left
    // 5, top 2, right 6, bottom 3, then 3, 2, 6, 8. Both rasters must have the same size, as one
    // row offset serves both.
    std::optional<Box> box;
    for (int y = 0; y < after.height; ++y) {
        const std::size_t row = static_cast<std::size_t>(y) * static_cast<std::size_t>(after.width);
        for (int x = 0; x < after.width; ++x) {
            if (before.pixels[row + static_cast<std::size_t>(x)] ==
                after.pixels[row + static_cast<std::size_t>(x)]) {
                continue;
            }
            if (!box) {
                box = Box{x, y, x + 1, y + 1};
            }
            box->left = std::min(box->left, x);
            box->right = std::max(box->right, x + 1);
            box->bottom = y + 1;
        }
    }
    return box;
}

constexpr std::uint32_t lastFrameTicks = 36;  // two seconds

// Callers round two absolute times and subtract them, rather than rounding each delay, so that
// rounding errors do not add up over a long recording.
int centiseconds(std::uint32_t tick) {
    return static_cast<int>(std::lround(tick * 100.0 / ticksPerSecond));
}

// giflib takes a short count for a failed write.
int writeBytes(GifFileType* gif, const GifByteType* bytes, int length) {
    // UserData is the sink's address as given to EGifOpen.
    auto* out = static_cast<ByteSink*>(gif->UserData);
    return out->write({bytes, static_cast<std::size_t>(length)}) ? length : 0;
}

// Closes a GIF that is dropped before finish. Closing still writes through writeBytes, so the sink
// must outlive the stream.
struct GifCloser {
    void operator()(GifFileType* gif) const {
        int error = 0;
        EGifCloseFile(gif, &error);
    }
};
struct MapFreer {
    void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};

}  // namespace

// The GIF's blocks, from pictures at one pixel a font pixel, each pixel written scale x scale
// times: what rasterize draws at the scale, without holding it.
class GifStream {
  public:
    GifStream(ByteSink& out, int width, int height, int scale) : scale_(scale) {
        int error = 0;
        gif_.reset(EGifOpen(&out, writeBytes, &error));
        std::array<GifColorType, 16> colours{};
        for (std::size_t index = 0; index < colours.size(); ++index) {
            colours[index] = {static_cast<GifByteType>(platform::pcPalette[index].red),
                              static_cast<GifByteType>(platform::pcPalette[index].green),
                              static_cast<GifByteType>(platform::pcPalette[index].blue)};
        }
        // giflib makes a colour map only for a power of two of entries. A raster's pixel values
        // serve directly as indexes into it.
        palette_.reset(GifMakeMapObject(16, colours.data()));
        ok_ = gif_ && palette_;
        if (ok_) {
            // The version has to be set before the screen descriptor, which writes it out; the
            // delay and loop extensions belong to the newer version.
            EGifSetGifVersion(gif_.get(), true);
            ok_ = EGifPutScreenDesc(gif_.get(), width * scale, height * scale, 4, 0,
                                    palette_.get()) == GIF_OK;
        }
        if (ok_) {
            loopForEver();
        }
    }

    // Writes only the box of the raster. Each picture stays in place under the next one, so the
    // pixels outside the box remain as earlier frames left them.
    void frame(const Raster& raster, const Box& box, int delay) {
        GraphicsControlBlock control{};
        control.DisposalMode = DISPOSE_DO_NOT;
        // Two ticks can round to the same centisecond, so the delay is kept at 1 or more.
        control.DelayTime = std::max(delay, 1);
        control.TransparentColor = NO_TRANSPARENT_COLOR;
        std::array<GifByteType, 4> extension{};
        EGifGCBToExtension(&control, extension.data());
        // The control block applies to the image that follows it, so it goes just before the image
        // descriptor.
        ok_ = ok_ &&
              EGifPutExtension(gif_.get(), GRAPHICS_EXT_FUNC_CODE, 4, extension.data()) == GIF_OK;
        ok_ = ok_ && EGifPutImageDesc(gif_.get(), box.left * scale_, box.top * scale_,
                                      (box.right - box.left) * scale_,
                                      (box.bottom - box.top) * scale_, false, nullptr) == GIF_OK;
        std::vector<GifPixelType> line(static_cast<std::size_t>((box.right - box.left) * scale_));
        for (int y = box.top; y < box.bottom && ok_; ++y) {
            const auto start =
                raster.pixels.begin() + static_cast<std::ptrdiff_t>(y) * raster.width;
            for (std::size_t x = 0; x < line.size(); ++x) {
                // Each pixel is repeated across: at scale 2, x = 0, 1, 2, 3 reads the box's pixels
                // 0, 0, 1, 1. The loop below repeats the finished line downwards in the same way.
                line[x] = start[box.left + static_cast<std::ptrdiff_t>(x) / scale_];
            }
            for (int repeat = 0; repeat < scale_ && ok_; ++repeat) {
                ok_ = EGifPutLine(gif_.get(), line.data(), static_cast<int>(line.size())) == GIF_OK;
            }
        }
    }

    bool ok() const { return ok_; }

    bool finish() {
        int error = 0;
        // EGifCloseFile frees the handle, so it is released first; otherwise GifCloser would close
        // it a second time. The close counts towards success because it writes the file's end.
        const bool closed = EGifCloseFile(gif_.release(), &error) == GIF_OK;
        return ok_ && closed;
    }

  private:
    // The application block that browsers read as "play again from the start".
    void loopForEver() {
        static constexpr std::array<GifByteType, 11> name = {'N', 'E', 'T', 'S', 'C', 'A',
                                                             'P', 'E', '2', '.', '0'};
        static constexpr std::array<GifByteType, 3> loops = {1, 0, 0};
        // Leader, blocks and trailer must come in this order, and the first failure skips the
        // rest.
        ok_ = EGifPutExtensionLeader(gif_.get(), APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
              EGifPutExtensionBlock(gif_.get(), name.size(), name.data()) == GIF_OK &&
              EGifPutExtensionBlock(gif_.get(), loops.size(), loops.data()) == GIF_OK &&
              EGifPutExtensionTrailer(gif_.get()) == GIF_OK;
    }

    int scale_ = 1;
    std::unique_ptr<GifFileType, GifCloser> gif_;
    std::unique_ptr<ColorMapObject, MapFreer> palette_;
    bool ok_ = false;
};

GifWriter::GifWriter(ByteSink& out, int scale) : out_(out), scale_(scale) {}

// Defined here, where GifStream is complete, as destroying the stream requires.
GifWriter::~GifWriter() = default;

// Works one picture behind: a picture's delay is known only when the next different one arrives,
// so the newest waits in pending_ with its box and tick. The stream opens at the first frame,
// which gives the size.
bool GifWriter::take(const Frame& frame) {
    Raster next = rasterize(frame.screen, 1);
    if (!pending_) {
        stream_ = std::make_unique<GifStream>(out_, next.width, next.height, scale_);
        pendingBox_ = {0, 0, next.width, next.height};
        pendingTick_ = frame.tick;
        pending_ = std::move(next);
        return stream_->ok();
    }
    const auto box = changedBox(*pending_, next);
    if (!box) {
        return stream_->ok();  // only the cursor moved, which a picture does not show
    }
    // The waiting picture is written with its own box before the new one replaces it.
    stream_->frame(*pending_, pendingBox_, centiseconds(frame.tick) - centiseconds(pendingTick_));
    pending_ = std::move(next);
    pendingBox_ = *box;
    pendingTick_ = frame.tick;
    return stream_->ok();
}

Result<void> GifWriter::finish(std::uint32_t endTick) {
    if (!pending_) {
        return fail("the recording has no screen");
    }
    // The last screen stays a while before the animation starts again.
    const std::uint32_t end = std::max(endTick, pendingTick_ + lastFrameTicks);
    // With the last picture at tick 100, an end at 110 is moved to 136, while an end at 200 stays.
    stream_->frame(*pending_, pendingBox_, centiseconds(end) - centiseconds(pendingTick_));
    if (!stream_->finish()) {
        return fail("cannot make the GIF");
    }
    return {};
}

}  // namespace selfdoc::exporting
