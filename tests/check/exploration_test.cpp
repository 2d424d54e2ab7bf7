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

std::string explored(const std::string& text) {
    return describe(exploreDocument(documentOf(text)));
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
