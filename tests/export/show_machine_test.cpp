// What the export's machine holds while a show runs: each screen goes to the sink as soon as
// the next change completes it, so that an hour's recording holds no more than a short one.
#include "export/show_machine.h"

#include <gtest/gtest.h>

#include <vector>

#include "export/key_script.h"
#include "export/screens.h"
#include "support/scenario.h"
#include "viewer/viewer.h"

namespace selfdoc::testing {
namespace {

// Each frame's tick, and the machine's clock when the frame was handed on.
class HandOnTimes final : public exporting::FrameSink {
  public:
    explicit HandOnTimes(const exporting::ShowMachine*& machine) : machine_(machine) {}
    bool take(const exporting::Frame& frame) override {
        ticks.push_back(frame.tick);
        clocks.push_back(machine_->clock());
        return true;
    }
    std::vector<std::uint32_t> ticks;
    std::vector<std::uint32_t> clocks;

  private:
    const exporting::ShowMachine*& machine_;
};

// An auto-scroll that goes back to the top at the end and starts again, for ever.
std::string loopingShow() {
    return "~/H{The show}~/S\n" + numberedLines(60) + "~/Z\n";
}

TEST(ShowMachine, AnHoursRecordingHandsEachScreenOnAsTheNextChangeIsMade) {
    exporting::ShowSettings settings;
    settings.waitAnswer = exporting::ticksOf(2);
    settings.lastTick = exporting::ticksOf(3600);
    const exporting::ShowMachine* watched = nullptr;
    HandOnTimes sink(watched);
    exporting::ShowMachine machine(settings, &sink);
    watched = &machine;
    const image::DocumentImage document = documentOf(loopingShow());
    viewer::Viewer viewer(machine, document, exporting::exportViewerOptions());
    try {
        viewer::runViewer(viewer);
    } catch (const exporting::ShowEnded&) {
    }
    machine.finish();

    EXPECT_TRUE(machine.reachedLastTick());
    ASSERT_GT(sink.ticks.size(), 7000U) << "a line every 8 ticks, less the returns to the top";
    // No frame waits for the end: each goes while the one after it is made, so the machine
    // never holds two.
    for (std::size_t index = 0; index + 1 < sink.ticks.size(); ++index) {
        ASSERT_EQ(sink.clocks[index], sink.ticks[index + 1]) << "frame " << index;
    }
    EXPECT_LE(machine.mostScrollsHeld(), 2 * exporting::mostScrollsKept);
}

TEST(ShowMachine, ScrollsOfAnUnchangedScreenAreKeptWithinTheirBound) {
    exporting::ShowSettings settings;
    settings.lastTick = 100;
    const exporting::ShowMachine* watched = nullptr;
    HandOnTimes sink(watched);
    exporting::ShowMachine machine(settings, &sink);
    watched = &machine;
    // A blank window scrolled again and again leaves the screen as it was.
    const platform::Window window{1, 0, 23, 79};
    for (int scroll = 0; scroll < 10'000; ++scroll) {
        machine.scrollWindowUp(window, 1, 0x07);
    }
    machine.idle({});
    machine.writeCharacter('x', 0x07, 1);
    machine.idle({});
    const exporting::Frame& last = machine.finish();
    EXPECT_LE(last.scrolls.size(), exporting::mostScrollsKept);
    EXPECT_LE(machine.mostScrollsHeld(), 2 * exporting::mostScrollsKept);
}

}  // namespace
}  // namespace selfdoc::testing
