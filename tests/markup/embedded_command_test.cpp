// Embedded commands met while lines are drawn.
#include <gtest/gtest.h>

#include "image/viewer_texts.h"
#include "support/scenario.h"

namespace selfdoc::testing {
namespace {

namespace texts = image::texts;

// The left part of the status row, 63 cells. The row and column fields take the other 17 of the
// 80.
const std::string keyHelp = "Esc=Quit,T=Write,F=Find,C=Cont,Keys=↑,↓,→,←,PgUp,PgDn,Home,End,";

TEST(EmbeddedCommand, CommandsThatGoOnActAndTakeNoColumn) {
    // Hidden text keeps its columns, so "cd" in the second case starts after two blanks, and
    // hiding carries on into the next line when nothing ends it. In the last case "~/H" takes the
    // "x" as its own byte, and the small-letter commands and the unknown byte do nothing.
    const struct {
        const char* text;
        const char* row1;
        const char* row2;
        std::uint8_t textHidden;
        std::uint8_t keysRestricted;
    } cases[] = {
        {"ab~/Ocd\nef\n", "ab", "", 0xFF, 0},
        {"~/Oab~/Ncd\nef\n", "  cd", "ef", 0, 0},
        {"a~/Pb\n", "ab", "", 0, 1},
        {"a~/Pb~/R\n", "ab", "", 0, 0},
        {"~/Hx~/s~/?~/u~/x~/\x82z\n", "z", "", 0, 0},
    };
    for (const auto& c : cases) {
        Scenario s(c.text);
        s.run();
        EXPECT_EQ(s.row(1), padded(c.row1)) << c.text;
        EXPECT_EQ(s.row(2), padded(c.row2)) << c.text;
        EXPECT_EQ(s.state().flags.textHidden, c.textHidden) << c.text;
        EXPECT_EQ(s.state().flags.keysRestricted, c.keysRestricted) << c.text;
    }
}

TEST(EmbeddedCommand, HeaderAndFooterTextsAreCopiedRawAndDrawnAtOnce) {
    // An unclosed brace takes everything up to the end of its line, so nothing is left to show in
    // row 1. A tilde code inside the braces is copied as text. The footer only replaces the key
    // help; the row and column fields still follow it.
    const struct {
        const char* text;
        std::string header;
        std::string status;
        const char* row1;
    } cases[] = {
        {"~/H{abc}xyz\n", padded("abc"), keyHelp + "Row=0001,Col=001 ", "xyz"},
        {"~/H{}x\n", padded(""), keyHelp + "Row=0001,Col=001 ", "x"},
        {"~/H{a~1Fb\nx\n", padded("a~1Fb"), keyHelp + "Row=0001,Col=001 ", ""},
        {"~/F{}x\n", "", padded("").substr(0, texts::keyHelpCells) + "Row=0001,Col=001 ", "x"},
        {"~/F{Press F1}x\n", "",
         padded("Press F1").substr(0, texts::keyHelpCells) + "Row=0001,Col=001 ", "x"},
        {"~/F\n", "", padded("").substr(0, texts::keyHelpCells) + "Row=0001,Col=001 ", ""},
    };
    for (const auto& c : cases) {
        Scenario s(documentOf(c.text, "Title"));
        s.run();
        // An empty expected header marks the footer cases, where the title row is not compared.
        if (!c.header.empty()) {
            EXPECT_EQ(s.row(0), c.header) << c.text;
        }
        // The colour code copied into the header does not act: the row keeps one attribute
        // throughout.
        EXPECT_EQ(s.attributes(0), "70*80") << c.text;
        EXPECT_EQ(s.row(24), c.status) << c.text;
        EXPECT_EQ(s.row(1), padded(c.row1)) << c.text;
    }
}

// Without a "{" the buffer is blanked all the same and shows at the next redraw.
TEST(EmbeddedCommand, HeaderWithoutBracesShowsBlankAtTheNextRedraw) {
    Scenario s(documentOf("~/Hxab\n", "Title"));
    s.run();
    EXPECT_EQ(s.row(0), padded("                                     Title"));
    EXPECT_EQ(s.row(1), padded("ab"));
    s.resume({keys::home()});
    EXPECT_EQ(s.row(0), padded(""));
}

TEST(EmbeddedCommand, LongHeaderAndFooterTextsKeepToTheirLines) {
    const std::string long90(90, 'h');
    Scenario s("~/H{" + long90 + "}~/F{" + std::string(70, 'f') + "}x\n");
    s.run();
    EXPECT_EQ(s.row(0), std::string(80, 'h'));
    // The buffer holds more than the row shows: this is the 81st character, one past the last
    // visible column.
    EXPECT_EQ(s.state().headerLine[80], 'h');
    // The footer runs over the fields; the status update after the rows writes the digits
    // over it again.
    EXPECT_EQ(s.row(24), std::string(texts::rowDigitsStart, 'f') + "0001,Col=001 ");
    EXPECT_EQ(s.row(1), padded("x"));
}

TEST(EmbeddedCommand, TheMainLoopTakesRequestsInItsOrder) {
    const std::string markers = "~#1one\n~#2two\n";
    const struct {
        const char* name;
        std::string firstLine;
        std::int16_t topLine;
        std::uint8_t autoScrollRequest;
        bool ended;
    } cases[] = {
        {"the last label counts", "~/1~/2", 22, 0, false},
        {"a label cancels auto-scroll", "~/1~/S", 21, 0, false},
        {"quit before auto-scroll", "~/S~/Q", 0, 1, true},
        {"quit before a label", "~/1~/Q", 0, 0, true},
    };
    for (const auto& c : cases) {
        Scenario s(c.firstLine + "\n" + numberedLines(20) + markers + numberedLines(30));
        s.machine.setStopTick(100);
        s.run();
        EXPECT_EQ(s.state().view.topLine, c.topLine) << c.name;
        EXPECT_EQ(s.machine.exitCode().has_value(), c.ended) << c.name;
        // The request flag is compared only where the program goes on running.
        if (!c.ended) {
            EXPECT_EQ(s.state().flags.autoScrollRequest, c.autoScrollRequest) << c.name;
        }
    }
}

TEST(EmbeddedCommand, QuitShowsTheScreenDownToItsLineAndEnds) {
    Scenario s(documentWith(40, {{3, "a~/Qb"}}));
    // The line being drawn is finished, so the "b" behind the command still shows, but the lines
    // below it are never drawn.
    s.run();
    EXPECT_EQ(s.machine.exitCode(), 0);
    EXPECT_EQ(s.row(4), padded("ab"));
    EXPECT_EQ(s.row(5), padded(""));
    EXPECT_EQ(s.row(24), padded(""));  // drawn, then blanked by the exit
}

TEST(EmbeddedCommand, WaitDiscardsWaitingKeysThenHoldsTheDrawing) {
    Scenario s(documentWith(40, {{3, "wait~/Where"}}));
    // Both keys are there at tick 0, before the drawing reaches the wait. Had they been kept, they
    // would have released it and then turned pages.
    s.run({{keys::pageDown(), 0}, {keys::pageDown(), 0}});
    EXPECT_EQ(s.row(4), padded("wait"));  // both keys were waiting: discarded
    EXPECT_EQ(s.row(5), padded(""));
    EXPECT_EQ(s.row(24), padded(""));  // no status row yet
    EXPECT_EQ(s.machine.keysLeft(), 0u);

    Scenario released(documentWith(40, {{3, "wait~/Where"}}));
    // This key arrives while the program is already waiting. It lets the drawing go on to the last
    // row and is used up by that, so the view stays at the top.
    released.run({{keys::character('x'), 5}});
    EXPECT_EQ(released.row(4), padded("waithere"));
    EXPECT_EQ(released.row(23), padded("filler 22"));
    EXPECT_EQ(released.state().view.topLine, 0);
}

TEST(EmbeddedCommand, EscAtAWaitEndsTheProgramMidDrawing) {
    Scenario s(documentWith(40, {{3, "wait~/Where"}}));
    // Esc during the wait ends the program from within the drawing, so the rows below the waiting
    // line stay empty.
    s.run({{keys::esc(), 5}});
    EXPECT_EQ(s.machine.exitCode(), 0);
    EXPECT_EQ(s.row(4), padded("wait"));
    EXPECT_EQ(s.row(5), padded(""));
    EXPECT_EQ(s.attributes(24), "17*80");
    EXPECT_EQ(s.cursor(), (platform::CursorPosition{23, 0}));
}

TEST(EmbeddedCommand, HiddenTextRunsOnUntilAKeyOtherThanUp) {
    Scenario s(documentWith(60, {{30, "x~/Oy"}}));
    s.run();
    s.showView({10, 0});
    EXPECT_EQ(s.row(21), padded("x"));
    EXPECT_EQ(s.row(22), padded(""));
    s.resume({keys::up()});
    EXPECT_EQ(s.row(1), padded(""));  // brought in by Up: still hidden
    s.resume({keys::down()});
    EXPECT_EQ(s.state().flags.textHidden, 0);
    EXPECT_EQ(s.row(23), padded("filler 32"));
}

TEST(EmbeddedCommand, RestrictedKeysLeaveOnlyFunctionKeysAndEsc) {
    Scenario s(documentWith(60, {{0, "~/Pmenu"}, {40, "~#1target"}}));
    // The first drawing sets the restriction, so none of these three keys moves the view.
    s.run({keys::pageDown(), keys::character('n'), keys::down()});
    EXPECT_EQ(s.state().view.topLine, 0);
    s.resume({keys::function(1)});
    EXPECT_EQ(s.state().view.topLine, 40);
    s.resume({keys::esc()});
    EXPECT_EQ(s.machine.exitCode(), 0);
}

// Drawn in row 5 with topLine 10, the command moves the view to line 11 and searches from
// there: the text in line 11 is found before the command's own line, which holds it too.
TEST(EmbeddedCommand, ASearchCommandAdvancesTheTopLineAndFindsTextAboveItsOwnLine) {
    Scenario s(documentWith(80, {{11, "zabcz"}, {14, "~/{abc}"}, {40, "abc"}}));
    s.run();
    s.showView({10, 0});
    s.resume();
    // The search text is kept in capitals although the command gives it in small letters, and it
    // still finds the small "abc", so the case of letters does not count.
    EXPECT_EQ(s.state().searchString.text(), "ABC");
    EXPECT_EQ(s.state().searchLength, 3);
    // Line 14 stays in view and searches again, one line further on each time, until the view
    // rests where it no longer shows: at line 40.
    EXPECT_EQ(s.state().view.topLine, 40);
}

TEST(EmbeddedCommand, MovingCommandsStepTheViewUntilTheirLineHasLeft) {
    Scenario down(documentWith(100, {{9, "~/D"}}));
    down.run();
    EXPECT_EQ(down.state().view.topLine, 10);
    EXPECT_EQ(down.row(1), padded("filler 10"));
    EXPECT_EQ(rowAndColFields(down.machine.screen()), "Row=0011,Col=001 ");

    Scenario up(documentWith(100, {{50, "~/U"}}));
    up.run();
    up.showView({50, 0});
    up.resume();
    EXPECT_EQ(up.state().view.topLine, 27);
    EXPECT_EQ(up.row(23), padded("filler 49"));
}

TEST(EmbeddedCommand, TheLineAScrollBringsInActsBeforeTheRedraw) {
    // The "~/U" scroll brings in a line holding "~/T": the view goes to the top instead.
    Scenario s(documentWith(100, {{30, "~/T"}, {31, "~/U"}}));
    s.run();
    s.showView({31, 0});
    s.resume();
    EXPECT_EQ(s.state().view.topLine, 0);
    EXPECT_EQ(s.row(1), padded("filler 0"));
}

TEST(EmbeddedCommand, TopAndZReturnToTheTopWhenTheirLineComesIntoView) {
    for (const char* command : {"~/T", "~/Z"}) {
        Scenario s(documentWith(100, {{46, command}}));
        s.run({keys::pageDown()});
        EXPECT_EQ(s.state().view.topLine, 23) << command;
        s.resume({keys::down()});  // brings line 46 into row 23
        EXPECT_EQ(s.state().view.topLine, 0) << command;
        EXPECT_EQ(s.row(1), padded("filler 0")) << command;
    }
}

}  // namespace
}  // namespace selfdoc::testing
