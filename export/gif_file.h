// A recording as an animated GIF: the sixteen colours, each change of the screen a frame of
// the rectangle that changed, shown until the next change; the last for at least two
// seconds before the animation starts again. Written as the show runs: a frame goes out once
// the next change gives its delay, so that two pictures are held at most, each at one pixel
// a font pixel (the scale is applied as the lines are written: a large scale costs no
// memory).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "export/byte_sink.h"
#include "export/raster.h"
#include "export/show_machine.h"
#include "platform/result.h"

namespace selfdoc::exporting {

class GifStream;

// The rectangle of a picture: from left and top, to right and bottom (past the last), in
// font pixels.
struct Box {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

class GifWriter final : public FrameSink {
  public:
    GifWriter(ByteSink& out, int scale);
    GifWriter(const GifWriter&) = delete;
    GifWriter& operator=(const GifWriter&) = delete;
    ~GifWriter();

    bool take(const Frame& frame) override;
    // The last frame, shown until the run's end and two seconds at least, and the GIF's end.
    Result<void> finish(std::uint32_t endTick);

  private:
    ByteSink& out_;
    int scale_ = 1;
    std::unique_ptr<GifStream> stream_;  // opened with the first screen, which gives the size
    std::optional<Raster> pending_;  // the picture not yet written (scale 1), and where it changed
    Box pendingBox_;
    std::uint32_t pendingTick_ = 0;
};

}  // namespace selfdoc::exporting
