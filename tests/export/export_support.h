// What the export's tests share: a document's first screen, and an auto-scroll show.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "export/screens.h"
#include "image/document_image.h"
#include "platform/cell_screen.h"

namespace selfdoc::testing {

// The screen the export shows of the text (with "\n" line ends) before any key.
platform::CellScreen firstScreenOf(const std::string& text);

// "Show" with the auto-scroll's start on the first line, then lines "line 1" on: lines in
// all.
std::string autoScrollShow(int lines);

// A recording kept whole, as the tests look at it: every frame the show handed on.
struct Recording {
    std::vector<exporting::Frame> frames;  // the first at tick 0
    std::uint32_t endTick = 0;
    bool stoppedByClock = false;
};

class FrameList final : public exporting::FrameSink {
  public:
    bool take(const exporting::Frame& frame) override {
        frames.push_back(frame);
        return true;
    }
    std::vector<exporting::Frame> frames;
};

// The document's recording with the settings; throws when the run fails.
Recording recordingWith(const image::DocumentImage& document,
                        const exporting::RunSettings& settings);

// The show's recording, its waits answered after two seconds.
Recording recordingOf(const std::string& text);

// The kept recording through the writers, into memory.
std::string castOf(const Recording& recording);
std::vector<std::uint8_t> gifOf(const Recording& recording, int scale);

}  // namespace selfdoc::testing
