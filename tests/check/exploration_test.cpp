// The checks that run a document: a menu, slide loops with and without waits, and locked
// screens, each with the findings it must give and no others.
#include "check/exploration.h"

#include <gtest/gtest.h>

#include "support/scenario.h"

namespace selfdoc::check {
namespace {

using testing::documentOf;
using testing::documentWith;

std::string describe(const Findings& findings) {
    std::string text;
    for (const Finding& f : findings) {
        text += std::to_string(f.line) + ":" + std::to_string(f.column) + " " + f.name + "\n";
    }
    return text;
}

std::string explored(const std::string& text, const ExplorationLimits& limits = {}) {
    return describe(exploreDocument(documentOf(text), limits));
}

const Finding* named(const Findings& findings, std::string_view name) {
    for (const Finding& f : findings) {
        if (f.name == name) {
            return &f;
        }
    }
    return nullptr;
}

// The menu locks the keys; each function key leads to a section that frees them, and F10
// comes back to the menu.
const std::string menu = documentWith(80, {{0, "~#0 Menu: F1 first part, F2 second part~/P"},
                                           {30, "~#1 First part~/R"},
                                           {55, "~#2 Second part~/R"}});

TEST(Exploration, AMenuWhoseSectionsFreeTheKeysIsClean) {
    EXPECT_EQ(explored(menu), "");
}

TEST(Exploration, AMenuSectionThatLocksForGoodIsFound) {
    const std::string locked =
        documentWith(80, {{0, "~#0 Menu~/P"}, {30, "~#1 First part~/R"}, {60, "~#2 Dead end ~/P"}});
    // The section at line 61 keeps the keys locked; F10 goes back to the menu, which is
    // locked too, and F1 leads to the first part, which frees them: so nothing is found.
    EXPECT_EQ(explored(locked), "");
    const std::string noWayOut = documentWith(80, {{0, "Menu~/P"}, {40, "~#1 part ~/P"}});
    EXPECT_EQ(explored(noWayOut), "1:5 lock-never-released\n41:10 lock-never-released\n");
}

TEST(Exploration, ALockedScreenIsFoundAtItsLock) {
    EXPECT_EQ(explored("Welcome~/P\nthe rest\n"), "1:8 lock-never-released\n");
    EXPECT_EQ(explored("Welcome~/P\n~#1 free~/R\n"), "");
}

// A screen that a function key reaches keeps the lock of the screen before it: the finding
// stays with the "~/P" that set it, and is given once.
TEST(Exploration, ALockCarriedToAnotherScreenIsToldOnceAtItsLock) {
    EXPECT_EQ(explored("abc~/P\n~#1 x\n"), "1:4 lock-never-released\n");
    EXPECT_EQ(explored(documentWith(60, {{0, "menu~/P"}, {30, "~#1 part"}, {50, "~#2 end"}})),
              "1:5 lock-never-released\n");
    // Locked on the way: the start jumps past the "~/P" before the first screen shows.
    EXPECT_EQ(explored(documentWith(60, {{0, "go~/P~/1"}, {40, "~#1 here"}})),
              "1:3 lock-never-released\n");
}

// Past a limit the run is cut, and a note says where; what the run found before the cut is
// still told, and nothing is called never reached.
TEST(Exploration, ARunPastItsLimitsIsCutWithANoteThatSaysWhere) {
    std::string text = documentWith(23, {{0, "~/W top"}});
    for (int line = 23; line < 100; ++line) {
        text += std::string(80, line == 60 ? 'w' : 'x') + (line == 60 ? "~/W\n" : "\n");
    }
    ExplorationLimits oneScreen;
    oneScreen.screens = 1;
    const Findings screens = exploreDocument(documentOf(text), oneScreen);
    ASSERT_EQ(describe(screens), "24:0 run-cut\n");
    EXPECT_NE(screens[0].message.find("cut after 1 screen, at the screen PgDn from the screen at "
                                      "line 1 leads to (and 1 more cut): waits, labels"),
              std::string::npos)
        << screens[0].message;

    ExplorationLimits shortRuns;
    shortRuns.probeCalls = 2000;  // enough for the short lines of the start, not for the rest
    const Findings calls = exploreDocument(documentOf(text), shortRuns);
    const Finding* cut = named(calls, "run-cut");
    ASSERT_NE(cut, nullptr) << describe(calls);
    EXPECT_EQ(cut->severity, Severity::Note);
    EXPECT_EQ(cut->line, 24);
    EXPECT_NE(cut->message.find("the run of PgDn from the screen at line 1 was cut after 2000 "
                                "machine calls without a key wait, drawing the screen at line 24"),
              std::string::npos)
        << cut->message;
    EXPECT_EQ(named(calls, "wait-never-reached"), nullptr) << describe(calls);

    const std::string loop = "top\n~/T\n" + text;
    const Findings cutLoop = exploreDocument(documentOf(loop), oneScreen);
    EXPECT_NE(named(cutLoop, "cycle-stopped"), nullptr) << describe(cutLoop);
    EXPECT_NE(named(cutLoop, "run-cut"), nullptr) << describe(cutLoop);
}

TEST(Exploration, ATwoSlideLoopWithoutWaitsIsStoppedByTheViewer) {
    const std::string loop =
        documentWith(46, {{0, "~#1 slide one"}, {22, "~/2"}, {23, "~#2 slide two"}, {45, "~/1"}});
    // From the start the loop is stopped on slide one, from F2 on slide two: each names the
    // command that brought its slide back.
    EXPECT_EQ(explored(loop), "23:1 cycle-stopped\n46:1 cycle-stopped\n");
}

TEST(Exploration, ATwoSlideLoopWithWaitsIsAShow) {
    const std::string show = documentWith(
        46, {{0, "~#1 slide one"}, {22, "~/W~/2"}, {23, "~#2 slide two"}, {45, "~/W~/1"}});
    EXPECT_EQ(explored(show), "");
}

TEST(Exploration, EveryWaitAndLabelReachedIsNotReported) {
    const std::string text =
        documentWith(70, {{2, "~/W first"}, {40, "~#3 three ~/W"}, {60, "~/W and ~#4 four"}});
    EXPECT_EQ(explored(text), "");
}

TEST(Exploration, AWaitOnlyTheAutoScrollBringsInIsReached) {
    const std::string text = documentWith(40, {{0, "~/S"}, {35, "~/W"}, {39, "~/Z"}});
    EXPECT_EQ(explored(text), "");
}

}  // namespace
}  // namespace selfdoc::check
