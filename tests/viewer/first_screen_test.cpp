// Start-up, the first screen, the output paths, Home and leaving.
#include <gtest/gtest.h>

#include "support/scenario.h"

namespace selfdoc::testing {
namespace {

const std::string statusRow =
    "Esc=Quit,T=Write,F=Find,C=Cont,Keys=↑,↓,→,←,PgUp,PgDn,Home,End,Row=0001,Col=001 ";

TEST(FirstScreen, ShowsHeaderTwentyThreeLinesAndStatus) {
    Scenario s(documentOf(numberedLines(30), "Title"));
    s.run();
    // The cursor rests on the BIOS path's last cell.
    s.expectScreen("first_screen");
    // Read from the cell itself, because row() shows 00h as a blank and could not tell the two
    // apart.
    EXPECT_EQ(s.machine.screen().at(0, 0).character, 0x00);  // the packer's empty cells
    // The five letters of the title are centred: (80 - 5) / 2 gives column 37.
    EXPECT_EQ(s.machine.screen().at(0, 37).character, 'T');
}

TEST(FirstScreen, RowsBelowAShortDocumentStayBlankInTheTextColour) {
    Scenario s(numberedLines(3));
    s.run();
    s.expectScreen("short_document");
}

TEST(FirstScreen, AnEmptyDocumentDrawsNoTextRow) {
    Scenario s("");
    s.run();
    EXPECT_EQ(s.row(1), padded(""));
    EXPECT_EQ(s.row(24), statusRow);
    s.expectScreen("empty_document");
}

TEST(FirstScreen, RefusesEveryModeButTheEightyColumnTextModes) {
    for (int mode = 0; mode < 20; ++mode) {
        Scenario s(documentOf("text\n"), static_cast<std::uint8_t>(mode));
        s.run();
        const bool accepted = mode == 2 || mode == 3 || mode == 7;
        // No exit code means the viewer is still waiting for a key after the empty script; a
        // refused mode has already ended with code 0.
        EXPECT_EQ(s.machine.exitCode(), accepted ? std::nullopt : std::optional<int>(0)) << mode;
        EXPECT_EQ(s.machine.printed(),
                  accepted ? "" : "\aWrong video mode, cannot display text\r\n")
            << mode;
        EXPECT_EQ(s.machine.bells(), accepted ? 0 : 1) << mode;
        EXPECT_EQ(s.row(1).substr(0, 4), accepted ? "text" : "    ") << mode;
        EXPECT_EQ(s.attributes(0), accepted ? "70*80" : "07*80") << mode;
    }
}

TEST(OutputPath, MonochromeModeDrawsTheSameScreenInBothPaths) {
    Scenario s(documentOf(numberedLines(30)), 7);
    // The s alone draws nothing, so Home follows to have the screen drawn through the direct path.
    s.run({keys::character('s'), keys::home()});
    EXPECT_EQ(s.state().screenMode.directVideo, 1);
    EXPECT_EQ(s.row(1), padded("line 1"));
    EXPECT_EQ(s.row(24), statusRow);
    s.expectScreen("monochrome_direct_video");
}

// S and s flip the path at once with nothing redrawn; the next drawing takes the other path
// and looks the same, with the hardware cursor resting where that path leaves it.
TEST(OutputPath, SFlipsThePathWithoutAVisibleChange) {
    // The cursor tells which path drew last: {24, 79} after the BIOS path, {23, 0} after the
    // direct one. In the first case the flag is already 1 but the cursor has not moved, since
    // nothing was drawn after the flip.
    const struct {
        std::vector<platform::Key> keys;
        std::uint8_t directVideo;
        platform::CursorPosition cursor;
        const char* golden;
    } cases[] = {
        {{keys::character('S')}, 1, {24, 79}, "s_flips_the_path"},
        {{keys::character('S'), keys::home()}, 1, {23, 0}, "s_then_home_direct"},
        {{keys::character('s'), keys::character('S'), keys::home()},
         0,
         {24, 79},
         "s_twice_then_home_bios"},
    };
    for (const auto& c : cases) {
        Scenario s(numberedLines(30));
        s.run(c.keys);
        EXPECT_EQ(s.state().screenMode.directVideo, c.directVideo);
        EXPECT_EQ(s.row(5), padded("line 5"));
        EXPECT_EQ(s.row(24), statusRow);
        EXPECT_EQ(s.cursor(), c.cursor);
        EXPECT_EQ(s.state().flags.textHidden, 0);
        s.expectScreen(c.golden);
    }
}

TEST(Home, RedrawsTheTopOfTheDocument) {
    Scenario s(numberedLines(30));
    s.run();
    s.showView({7, 0});
    ASSERT_EQ(s.row(1), padded("line 8"));
    // Set without a redraw, so that Home has both a top line and a column offset to bring back to
    // 0.
    s.state().view.columnOffset = 40;
    s.resume({keys::home()});
    EXPECT_EQ(s.state().view.topLine, 0);
    EXPECT_EQ(s.state().view.columnOffset, 0);
    EXPECT_EQ(s.row(1), padded("line 1"));
    EXPECT_EQ(s.row(24), statusRow);
    s.expectScreen("home_redraws_the_top");
}

TEST(Quit, EscLeavesTheDocumentOnScreenAndBlanksTheStatusRow) {
    for (const bool direct : {false, true}) {
        Scenario s(numberedLines(30));
        std::vector<platform::Key> keys;
        if (direct) {
            keys.push_back(keys::character('s'));
            keys.push_back(keys::home());
        }
        keys.push_back(keys::esc());
        s.run(keys);
        EXPECT_EQ(s.machine.exitCode(), 0) << direct;
        EXPECT_EQ(s.row(23), padded("line 23")) << direct;
        EXPECT_EQ(s.row(24), padded("")) << direct;
        EXPECT_EQ(s.attributes(24), "17*80") << direct;
        // While the viewer runs, the two paths rest the cursor in different cells; after Esc it is
        // in the same one for both.
        EXPECT_EQ(s.cursor(), (platform::CursorPosition{23, 0})) << direct;
        s.expectScreen("quit");  // the same through either path
    }
}

}  // namespace
}  // namespace selfdoc::testing
