// Moving the view with the cursor keys, PgUp, PgDn and End.
#include "viewer/navigation.h"

#include <gtest/gtest.h>

#include "support/scenario.h"
#include "viewer/view_drawing.h"

namespace selfdoc::testing {
namespace {

// Starts the viewer, puts the view where the case begins, and presses one key.
Scenario pressedFrom(int lines, state::ViewState from, platform::Key key) {
    Scenario s(numberedLines(lines));
    // The viewer must have started before showView can redraw, and the key must go through resume,
    // since run would begin again from start-up.
    s.run();
    s.showView(from);
    // Drops what start-up and showView drew, so that the journal holds the work of the one key
    // alone.
    s.machine.clearJournal();
    s.resume({key});
    return s;
}

TEST(Navigation, EachKeyMovesTheViewWithItsScreenWork) {
    using W = ScreenWork;
    // Columns move by 20 within 0 to 1020, so 1015 goes right to 1020 and not 1035. Pages move by
    // 23 lines, and 100 lines have their last top line at 77: 70 + 23 = 93 becomes 77. From 90,
    // beyond that limit, PgDn comes back to 77, but Down stays and Up steps to 89. The work
    // differs at the edges too: PgUp and Up at the top draw nothing, Down at the end rewrites the
    // status row, and Left at 0 still redraws everything.
    const struct {
        const char* name;
        int lines;
        state::ViewState from;
        platform::Key key;
        state::ViewState to;
        ScreenWork work;
    } cases[] = {
        {"Left at 0", 100, {0, 0}, keys::left(), {0, 0}, W::FullRedraw},
        {"Left", 100, {3, 40}, keys::left(), {3, 20}, W::FullRedraw},
        {"Left from 1015", 100, {0, 1015}, keys::left(), {0, 995}, W::FullRedraw},
        {"Right", 100, {3, 0}, keys::right(), {3, 20}, W::FullRedraw},
        {"Right from 1015", 100, {0, 1015}, keys::right(), {0, 1020}, W::FullRedraw},
        {"Right at 1020", 100, {0, 1020}, keys::right(), {0, 1020}, W::FullRedraw},
        {"End", 100, {5, 40}, keys::end(), {77, 0}, W::FullRedraw},
        {"End short", 10, {0, 20}, keys::end(), {0, 0}, W::FullRedraw},
        {"PgUp at top", 100, {0, 20}, keys::pageUp(), {0, 20}, W::Nothing},
        {"PgUp from 5", 100, {5, 20}, keys::pageUp(), {0, 20}, W::FullRedraw},
        {"PgUp", 100, {50, 0}, keys::pageUp(), {27, 0}, W::FullRedraw},
        {"PgDn", 100, {0, 20}, keys::pageDown(), {23, 20}, W::FullRedraw},
        {"PgDn near end", 100, {70, 0}, keys::pageDown(), {77, 0}, W::FullRedraw},
        {"PgDn at end", 100, {77, 0}, keys::pageDown(), {77, 0}, W::FullRedraw},
        {"PgDn past end", 100, {90, 0}, keys::pageDown(), {77, 0}, W::FullRedraw},
        {"PgDn short", 10, {0, 0}, keys::pageDown(), {0, 0}, W::FullRedraw},
        {"Down", 100, {0, 20}, keys::down(), {1, 20}, W::ScrollAndStatus},
        {"Down at end", 100, {77, 0}, keys::down(), {77, 0}, W::StatusOnly},
        {"Down past end", 100, {90, 0}, keys::down(), {90, 0}, W::StatusOnly},
        {"Down short", 10, {0, 0}, keys::down(), {0, 0}, W::StatusOnly},
        {"Up at top", 100, {0, 0}, keys::up(), {0, 0}, W::Nothing},
        {"Up", 100, {5, 20}, keys::up(), {4, 20}, W::ScrollAndStatus},
        {"Up past end", 100, {90, 0}, keys::up(), {89, 0}, W::ScrollAndStatus},
    };
    for (const auto& c : cases) {
        Scenario s = pressedFrom(c.lines, c.from, c.key);
        EXPECT_EQ(s.state().view.topLine, c.to.topLine) << c.name;
        EXPECT_EQ(s.state().view.columnOffset, c.to.columnOffset) << c.name;
        EXPECT_EQ(workOf(s.machine.journal()), c.work) << c.name;
    }
}

TEST(Navigation, DownBringsTheNextLineIntoRow23) {
    Scenario s = pressedFrom(100, {0, 0}, keys::down());
    s.expectScreen("line_down");
}

TEST(Navigation, UpBringsThePreviousLineIntoRow1) {
    Scenario s = pressedFrom(100, {10, 0}, keys::up());
    s.expectScreen("line_up");
}

// The opened row takes the attribute in force at the scroll, here the one the bottom line of
// the screen left; the row is drawn with the same column skip as the rows above it.
TEST(Navigation, TheScrolledInRowUsesTheColumnOffsetAndTheAttributeOfTheMoment) {
    std::string text = numberedLines(23);
    text.pop_back();
    text += "~4E\n" + std::string(30, 'a') + "\n" + std::string(40, 'b') + "0123456789~1F\n";
    Scenario s(text);
    s.run();
    s.showView({0, 40});
    s.resume({keys::down()});
    EXPECT_EQ(s.row(23), padded(""));  // the 30 characters lie within the skip
    EXPECT_EQ(s.attributes(23), "4E*80");
    s.expectScreen("scrolled_in_row_within_the_skip");
    s.resume({keys::down()});
    // The skip of 40 columns passes over the 40 letters and leaves the ten digits at the left
    // edge.
    EXPECT_EQ(s.row(23), padded("0123456789"));
    EXPECT_EQ(s.attributes(23), "4E*80");
    s.expectScreen("scrolled_in_row_past_the_skip");
    // The ~1F stands after the digits, so it changes the current attribute only once the row has
    // been opened and drawn in 4E.
    EXPECT_EQ(s.state().textAttribute, 0x1F);
}

TEST(Navigation, UpKeepsTextHiddenAndEveryOtherKeyClearsIt) {
    Scenario s(numberedLines(100));
    s.run();
    s.showView({10, 0});
    // Set after showView, so the rows already on screen stay visible and only the row that Up
    // draws is hidden.
    s.state().flags.textHidden = 0xFF;
    s.resume({keys::up()});
    EXPECT_EQ(s.row(1), padded(""));  // drawn hidden
    EXPECT_EQ(s.row(2), padded("line 11"));
    s.expectScreen("up_draws_hidden");
    s.resume({keys::down()});
    EXPECT_EQ(s.state().flags.textHidden, 0);
    EXPECT_EQ(s.row(23), padded("line 33"));
}

TEST(Navigation, ClampTopKeepsTheTopLineInTheDocument) {
    SKIP_ON_DOS_VIEWER("calls clampTop");
    // The limit is the line count less 23, but not below 0: 100 lines allow 77, 24 lines allow 1,
    // and 23 lines or none allow only 0.
    const struct {
        int lines;
        std::int16_t top;
        std::int16_t clamped;
    } cases[] = {{100, -5, 0}, {100, 50, 50}, {100, 78, 77}, {23, 5, 0}, {24, 5, 1}, {0, 3, 0}};
    for (const auto& c : cases) {
        Scenario s(numberedLines(c.lines));
        // Written straight into the state of a viewer that has not been run; clampTop corrects it
        // there with no drawing needed first.
        s.state().view.topLine = c.top;
        viewer::clampTop(*s.viewer);
        EXPECT_EQ(s.state().view.topLine, c.clamped) << c.lines << " " << c.top;
    }
}

}  // namespace
}  // namespace selfdoc::testing
