// Documents whose commands would cycle for ever without reading a key: the reader always gets
// a screen and a key, and Esc always leaves. Repetition that moves on still works.
#include <gtest/gtest.h>

#include "support/scenario.h"

namespace selfdoc::testing {
namespace {

// Each cycle ends on a screen with its status row, waiting for a key; Esc then leaves.
TEST(CycleGuard, EveryCycleEndsWaitingForAKey) {
    const struct {
        const char* name;
        std::string text;
        std::int16_t topLine;
        const char* row1;
    } cases[] = {
        {"U at the top", documentWith(100, {{3, "~/U"}}), 0, "filler 0"},
        {"D where the view cannot move", documentWith(10, {{3, "~/D"}}), 0, "filler 0"},
        {"T on the first screen", documentWith(100, {{5, "~/T"}}), 0, "filler 0"},
        {"Z on the first screen", documentWith(100, {{5, "~/Z"}}), 0, "filler 0"},
        {"a label that shows itself", documentWith(100, {{2, "~#1~/1mark"}}), 2, "mark"},
        {"labels taking turns", documentWith(100, {{2, "~#1~/1one"}, {4, "~#1~/1two"}}), 2, "one"},
        {"a search that finds itself", documentWith(100, {{0, "~/{filler 5}"}}), 5, "filler 5"},
        {"D and U bringing each other in", documentWith(100, {{0, "~/D"}, {23, "~/U"}}), 0, ""},
    };
    for (const auto& c : cases) {
        Scenario s(c.text);
        s.run();
        EXPECT_EQ(s.state().view.topLine, c.topLine) << c.name;
        EXPECT_EQ(s.row(1), padded(c.row1)) << c.name;
        EXPECT_EQ(columnsOf(s.machine.screen(), 24, 0, 8), "Esc=Quit") << c.name;
        EXPECT_LT(s.machine.calls(), 100000u) << c.name;
        s.resume({keys::esc()});
        EXPECT_EQ(s.machine.exitCode(), 0) << c.name;
    }
}

// The command on the first screen runs once at the start; the screen then waits for a key,
// and each Home runs it once more.
TEST(CycleGuard, ACommandOnTheFirstScreenRunsOncePerKey) {
    Scenario s(documentWith(100, {{2, "~/X{date}"}}));
    s.run({{keys::character(' '), 0}});
    EXPECT_EQ(s.machine.commandsRun(), (std::vector<std::string>{"date"}));
    EXPECT_EQ(s.row(1), padded("filler 0"));
    s.resume({keys::character(' '), keys::home(), keys::character(' ')});
    EXPECT_EQ(s.machine.commandsRun().size(), 2u);
    s.resume({keys::esc()});
    EXPECT_EQ(s.machine.exitCode(), 0);
}

// Keys due one tick apart, so that a wait's discarding of waiting keys takes none of them.
std::vector<platform::ScriptedKey> oneKeyPerTick(platform::Key key, int count) {
    std::vector<platform::ScriptedKey> keys;
    for (int i = 1; i <= count; ++i) {
        keys.push_back({key, static_cast<std::uint32_t>(i)});
    }
    return keys;
}

// A key read by a wait is the reader's chance to act: slides that hand on to each other
// through waits go on round after round, and a wait that returns to the top waits again.
TEST(CycleGuard, LoopsThroughWaitsGoOnForEveryKey) {
    const struct {
        const char* name;
        std::string text;
        int keys;
        std::int16_t topLine;
        const char* row1;
    } cases[] = {
        {"two slides, 20 rounds",
         documentWith(60, {{0, "~#1slide one~/W~/2"}, {30, "~#2slide two~/W~/1"}}), 39, 30,
         "slide two"},
        {"three slides, 20 rounds",
         documentWith(90, {{0, "~#1one~/W~/2"}, {30, "~#2two~/W~/3"}, {60, "~#3three~/W~/1"}}), 59,
         60, "three"},
        {"a wait, then the top", documentWith(100, {{2, "~/W~/T"}}), 20, 0, "filler 0"},
    };
    for (const auto& c : cases) {
        Scenario s(c.text);
        // PgDn would move the view if the main loop read it: every key must go to a wait.
        s.run(oneKeyPerTick(keys::pageDown(), c.keys));
        EXPECT_EQ(s.machine.keysLeft(), 0u) << c.name;
        EXPECT_EQ(s.state().view.topLine, c.topLine) << c.name;
        EXPECT_EQ(s.row(1), padded(c.row1)) << c.name;
    }
}

// The colour a first screen sets before its command does not make the redraw after the
// command look new: the command runs once at the start either way.
TEST(CycleGuard, ACommandRunsAsOftenWhateverColoursItsScreenUses) {
    const std::string plain = documentWith(100, {{2, "~/X{date}"}});
    const std::string coloured = documentWith(100, {{1, "~4Ered"}, {2, "~/X{date}"}});
    for (const std::string& text : {plain, coloured}) {
        Scenario s(text);
        s.run({{keys::character(' '), 0}});
        EXPECT_EQ(s.machine.commandsRun().size(), 1u) << text.substr(0, 30);
        s.resume({keys::home(), keys::character(' ')});
        EXPECT_EQ(s.machine.commandsRun().size(), 2u) << text.substr(0, 30);
    }
}

// More views than the record holds, drawn one after another without a key, still end in a
// key wait.
TEST(CycleGuard, AChainLongerThanTheRecordEndsWaitingForAKey) {
    std::vector<std::pair<int, std::string>> labels;
    labels.reserve(100);
    for (int i = 0; i < 100; ++i) {
        labels.push_back({i * 2, "~#1~/1step"});
    }
    Scenario s(documentWith(200, labels));
    s.run();
    EXPECT_EQ(columnsOf(s.machine.screen(), 24, 0, 8), "Esc=Quit");
    s.resume({keys::esc()});
    EXPECT_EQ(s.machine.exitCode(), 0);
}

TEST(CycleGuard, ADownCommandStillStepsUntilItsLineHasLeft) {
    Scenario s(documentWith(100, {{20, "~/D"}}));
    s.run();
    EXPECT_EQ(s.state().view.topLine, 21);
}

// "~/S" on the first screen and "~/Z" on the last line: the run reaches the end, the document
// starts again from the top and scrolls once more, until a key stops it.
TEST(CycleGuard, AutoScrollLoopingThroughZGoesOnUntilAKey) {
    Scenario s(documentWith(30, {{0, "~/Sstart"}, {29, "~/Zend"}}));
    s.machine.setStopTick(8 * 7 + 8 * 3);
    s.run();
    EXPECT_EQ(s.state().view.topLine, 3);  // through the end at tick 56, and on again

    Scenario stopped(documentWith(30, {{0, "~/Sstart"}, {29, "~/Zend"}}));
    stopped.run(std::vector<platform::ScriptedKey>{{keys::esc(), 100}});
    EXPECT_EQ(stopped.state().flags.autoScrollRequest, 0);
    EXPECT_EQ(stopped.state().view.topLine, 6);  // the step at tick 104, then the key
    EXPECT_EQ(stopped.machine.exitCode(), 0);
}

}  // namespace
}  // namespace selfdoc::testing
