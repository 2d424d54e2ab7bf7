// The auto-scroll on virtual time: the emulated clock moves one tick per idle step.
#include "viewer/auto_scroll.h"

#include <gtest/gtest.h>

#include "support/scenario.h"
#include "viewer/view_drawing.h"

namespace selfdoc::testing {
namespace {

using platform::ScriptedKey;

// A document of lines, the view at top, keys on the clock, and time stopped at stopTick.
Scenario scrolled(int lines, std::int16_t top, const std::vector<ScriptedKey>& keys,
                  std::uint32_t stopTick, std::uint32_t startTick = 0) {
    Scenario s(numberedLines(lines));
    s.run();
    s.showView({top, 0});
    s.machine.setClock(startTick);
    s.machine.setStopTick(stopTick);
    s.resume(keys);
    return s;
}

TEST(AutoScroll, PeriodsHalveAndDoubleWithinOneTo256Ticks) {
    const std::uint16_t masks[] = {0xFFFF, 0xFFFE, 0xFFFC, 0xFFF8, 0xFFF0,
                                   0xFFE0, 0xFFC0, 0xFF80, 0xFF00};
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(viewer::halvedPeriod(masks[i]), masks[i == 0 ? 0 : i - 1]) << i;
        EXPECT_EQ(viewer::doubledPeriod(masks[i]), masks[i == 8 ? 8 : i + 1]) << i;
    }
}

// Steps come when the count enters the next block of P ticks: the first one after 1 to P
// ticks, then every P.
TEST(AutoScroll, StepsFollowTheGridOfTheTickCount) {
    const struct {
        std::uint32_t start;
        std::uint32_t stop;
        std::int16_t topLine;
    } cases[] = {
        {0, 7, 0}, {0, 8, 1}, {0, 40, 5}, {7, 8, 1}, {8, 15, 0}, {8, 16, 1}, {13, 47, 4},
    };
    for (const auto& c : cases) {
        Scenario s = scrolled(100, 0, {{keys::ctrl('s'), c.start}}, c.stop, c.start);
        EXPECT_EQ(s.state().view.topLine, c.topLine) << c.start << ".." << c.stop;
    }
}

TEST(AutoScroll, InsertAndDeleteChangeThePeriod) {
    const struct {
        const char* name;
        std::vector<platform::Key> speedKeys;
        std::uint32_t stop;
        std::int16_t topLine;
    } cases[] = {
        {"P = 1", {keys::insert(), keys::insert(), keys::insert()}, 10, 10},
        {"more Inserts change nothing", std::vector<platform::Key>(6, keys::insert()), 10, 10},
        {"P = 16", {keys::del()}, 48, 3},
        {"P = 256", std::vector<platform::Key>(5, keys::del()), 767, 2},
        {"more Deletes change nothing", std::vector<platform::Key>(8, keys::del()), 767, 2},
        {"any key with their scan codes", {{'0', 0x52}, {'.', 0x53}, {'0', 0x52}}, 12, 3},
    };
    for (const auto& c : cases) {
        std::vector<ScriptedKey> keys{{keys::alt('s'), 0}};
        for (const platform::Key& key : c.speedKeys) {
            keys.push_back({key, 0});
        }
        Scenario s = scrolled(1000, 0, keys, c.stop);
        EXPECT_EQ(s.state().view.topLine, c.topLine) << c.name;
    }
}

// A key is looked at only between steps: the Space at tick 20 is seen after the step at 24.
TEST(AutoScroll, SpacePausesUntilTheNextSpace) {
    Scenario s = scrolled(100, 0, {{keys::ctrl('s'), 0}, {keys::character(' '), 20}}, 90);
    EXPECT_EQ(s.state().view.topLine, 3);
    Scenario resumed = scrolled(
        100, 0, {{keys::ctrl('s'), 0}, {keys::character(' '), 20}, {keys::character(' '), 100}},
        120);
    EXPECT_EQ(resumed.state().view.topLine, 6);  // steps at 104, 112 and 120 after the pause
}

TEST(AutoScroll, AnyOtherKeyStopsTheRunAndIsThenObeyed) {
    Scenario s = scrolled(100, 0, {{keys::ctrl('s'), 0}, {keys::pageDown(), 20}}, 200);
    EXPECT_EQ(s.state().view.topLine, 3 + 23);
    EXPECT_EQ(s.state().flags.autoScrollRequest, 0);
    EXPECT_EQ(rowAndColFields(s.machine.screen()), "Row=0027,Col=001 ");

    Scenario paused = scrolled(
        100, 0, {{keys::ctrl('s'), 0}, {keys::character(' '), 1}, {keys::insert(), 50}}, 200);
    EXPECT_EQ(paused.state().view.topLine, 1);  // Insert ends a pause and is no command
    EXPECT_EQ(rowAndColFields(paused.machine.screen()), "Row=0002,Col=001 ");

    Scenario quit = scrolled(100, 0, {{keys::ctrl('s'), 0}, {keys::esc(), 20}}, 200);
    EXPECT_EQ(quit.machine.exitCode(), 0);
    EXPECT_EQ(quit.state().view.topLine, 3);
}

TEST(AutoScroll, TheRowFieldKeepsItsValueUntilTheRunEnds) {
    Scenario running = scrolled(100, 4, {{keys::ctrl('s'), 0}}, 30);
    EXPECT_EQ(running.state().view.topLine, 7);
    EXPECT_EQ(rowAndColFields(running.machine.screen()), "Row=0005,Col=001 ");
    EXPECT_EQ(running.row(1), padded("line 8"));
    EXPECT_EQ(running.row(23), padded("line 30"));
}

TEST(AutoScroll, AForwardRunIdlesAtTheLastTopLine) {
    Scenario s = scrolled(30, 0, {{keys::ctrl('s'), 0}}, 500);
    EXPECT_EQ(s.state().view.topLine, 7);
    EXPECT_EQ(s.row(23), padded("line 30"));
    Scenario shortDocument = scrolled(10, 0, {{keys::ctrl('s'), 0}}, 500);
    EXPECT_EQ(shortDocument.state().view.topLine, 0);
}

// The run ends after the wait that finds the top, with the status row brought up to date,
// and the main loop then reads a key.
TEST(AutoScroll, ABackwardRunEndsAtTheTop) {
    Scenario s = scrolled(100, 3, {{keys::character('u'), 0}}, 1000);
    EXPECT_EQ(s.state().view.topLine, 0);
    EXPECT_EQ(s.machine.clock(), 32u);
    EXPECT_EQ(rowAndColFields(s.machine.screen()), "Row=0001,Col=001 ");
    EXPECT_EQ(s.row(1), padded("line 1"));

    Scenario atTop = scrolled(100, 0, {{keys::character('U'), 5}}, 1000);
    EXPECT_EQ(atTop.machine.clock(), 8u);
}

TEST(AutoScroll, TheRequestsStartRunsFromTheMainLoop) {
    Scenario s(numberedLines(100));
    s.run();
    s.state().view.topLine = 10;
    s.state().flags.autoScrollRequest = state::request::backward;
    s.machine.setStopTick(16);
    s.resume();
    EXPECT_EQ(s.state().view.topLine, 8);
    EXPECT_EQ(s.state().flags.autoScrollRequest, state::request::backward);
}

// Requests that lines brought in by the steps leave are read after each step.
TEST(AutoScroll, RequestsFromLinesBroughtInEndOrReverseTheRun) {
    const auto withLine = [](int index, const std::string& content) {
        std::string text;
        for (int i = 0; i < 100; ++i) {
            text += (i == index ? content : "line " + std::to_string(i + 1)) + "\n";
        }
        return text;
    };
    const struct {
        const char* name;
        std::string text;
        std::int16_t from;
        platform::Key start;
        std::uint32_t stop;
        std::int16_t topLine;
        std::uint8_t request;
    } cases[] = {
        // Line 30 enters row 23 with the step at 64; the backward run then steps at 72, 80.
        {"B reverses a forward run", withLine(30, "~/B"), 0, keys::ctrl('s'), 80, 6,
         state::request::backward},
        {"S goes on in a forward run", withLine(30, "~/S"), 0, keys::ctrl('s'), 80, 10,
         state::request::forward},
        {"S reverses a backward run", withLine(40, "~/S"), 50, keys::character('u'), 104, 43,
         state::request::forward},
        {"Z ends a run at the top", withLine(30, "~/Z"), 0, keys::ctrl('s'), 200, 0, 0},
    };
    for (const auto& c : cases) {
        Scenario s(c.text);
        s.run();
        s.showView({c.from, 0});
        s.machine.setStopTick(c.stop);
        s.resume({c.start});
        EXPECT_EQ(s.state().view.topLine, c.topLine) << c.name;
        EXPECT_EQ(s.state().flags.autoScrollRequest, c.request) << c.name;
    }
}

// A quit request waits for the end of the run: blank rows scroll in meanwhile.
TEST(AutoScroll, AQuitRequestWaitsForTheRunToEnd) {
    Scenario s(numberedLines(30) + "~/Q\n" + numberedLines(30));
    s.machine.setStopTick(8 * 10);
    s.run({keys::ctrl('s')});
    EXPECT_EQ(s.state().view.topLine, 10);
    EXPECT_FALSE(s.machine.exitCode());
    EXPECT_EQ(s.row(23), padded(""));
    EXPECT_EQ(s.row(14), padded("line 24"));
}

}  // namespace
}  // namespace selfdoc::testing
