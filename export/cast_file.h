// A recording as an asciicast (version 2): a header line, then one line for each change of
// the screen with its time and what a terminal receives from the painter for it, written as
// the show runs.
#pragma once

#include <cstdint>
#include <string>

#include "export/byte_sink.h"
#include "export/show_machine.h"
#include "platform/result.h"
#include "platform/terminal/capabilities.h"
#include "platform/terminal/painter.h"

namespace selfdoc::exporting {

class CastWriter final : public FrameSink {
  public:
    // Writes the header at once.
    explicit CastWriter(ByteSink& out);

    bool take(const Frame& frame) override;
    // The last screen stays until the run's end, so that the recording lasts as long as the
    // show. A failure when the sink refused any of the cast.
    Result<void> finish(std::uint32_t endTick);

  private:
    bool put(const std::string& text);

    ByteSink& out_;
    platform::terminal::Capabilities caps_;
    platform::terminal::Painter painter_;
    bool first_ = true;
    std::uint32_t lastTick_ = 0;  // of the last event written
    bool ok_ = true;
};

}  // namespace selfdoc::exporting
