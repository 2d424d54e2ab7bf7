// Which screens an export shows: after the script's keys, every screen in reading order, the
// pages, and a recording's end and waits.
#include "export/screens.h"

#include <gtest/gtest.h>

#include "export/export_support.h"
#include "export/key_script.h"
#include "support/scenario.h"

namespace selfdoc::testing {
namespace {

exporting::RunSettings settingsWith(std::vector<platform::ScriptedKey> keys) {
    exporting::RunSettings settings;
    settings.keys = std::move(keys);
    settings.waitAnswerTicks = exporting::ticksOf(2);
    settings.lastTick = exporting::ticksOf(600);
    return settings;
}

std::string topRowOf(const platform::CellScreen& screen) {
    std::string row = rowText(screen, 1);
    return row.substr(0, row.find_last_not_of(' ') + 1);
}

TEST(ExportScreens, TheScriptsKeysReachTheViewerPastTheDocumentsWaits) {
    // The first screen waits twice; PgDn, typed at once, is the reader's key for the main
    // loop, not the waits'.
    const std::string text = "one~/W\ntwo~/W\n" + numberedLines(60);
    const auto screen =
        exporting::stillScreen(documentOf(text), settingsWith({{keys::pageDown(), 0}}));
    ASSERT_TRUE(screen);
    EXPECT_EQ(topRowOf(*screen), "line 22");
}

TEST(ExportScreens, AStillPictureStopsAtTheFirstWaitOnceTheKeysAreUsed) {
    const auto screen =
        exporting::stillScreen(documentOf("one\ntwo~/W\nthree\n"), settingsWith({}));
    ASSERT_TRUE(screen);
    EXPECT_EQ(rowText(*screen, 2).substr(0, 3), "two");
    EXPECT_EQ(rowText(*screen, 3).substr(0, 5), "     ") << "drawn no further than the wait";
}

TEST(ExportScreens, KeysThatEndWithAWaitTakeThePictureAtThatTime) {
    // The first wait is answered at two seconds, the second at four: at three, the drawing
    // stands at the second.
    exporting::RunSettings settings = settingsWith({});
    settings.lastTick = exporting::ticksOf(3);
    settings.stopAtWaits = false;
    const auto screen = exporting::stillScreen(documentOf("one~/W\ntwo~/W\nthree\n"), settings);
    ASSERT_TRUE(screen);
    EXPECT_EQ(rowText(*screen, 2).substr(0, 3), "two");
    EXPECT_EQ(rowText(*screen, 3).substr(0, 5), "     ");
    settings.lastTick = exporting::ticksOf(5);
    EXPECT_EQ(rowText(*exporting::stillScreen(documentOf("one~/W\ntwo~/W\nthree\n"), settings), 3)
                  .substr(0, 5),
              "three");
}

TEST(ExportScreens, ARecordingAnswersWaitsAfterTheSetTimeAndEndsAtTheMainLoop) {
    const Recording recording = recordingOf("one~/W\ntwo~/W\nthree\n");
    ASSERT_EQ(recording.frames.size(), 3U);
    EXPECT_EQ(recording.frames[0].tick, 0U);
    EXPECT_EQ(recording.frames[1].tick, exporting::ticksOf(2));
    EXPECT_EQ(recording.frames[2].tick, 2 * exporting::ticksOf(2));
    EXPECT_EQ(recording.endTick, 2 * exporting::ticksOf(2));
    EXPECT_FALSE(recording.stoppedByClock);
}

TEST(ExportScreens, ARecordingOfAnAutoScrollEndsWithItsLastLine) {
    const Recording recording = recordingOf(autoScrollShow(100));
    EXPECT_EQ(recording.endTick, 77U * 8U);
    EXPECT_EQ(recording.frames.back().tick, recording.endTick);
    EXPECT_EQ(topRowOf(recording.frames.back().screen), "line 77");
}

TEST(ExportScreens, ARecordingStopsAtItsLastTick) {
    exporting::RunSettings settings = settingsWith({});
    settings.lastTick = 80;
    const Recording recording = recordingWith(documentOf(autoScrollShow(100)), settings);
    EXPECT_TRUE(recording.stoppedByClock);
    EXPECT_EQ(recording.endTick, 80U);
    EXPECT_EQ(topRowOf(recording.frames.back().screen), "line 10");
}

TEST(ExportScreens, EveryScreenComesInReadingOrderPagesFirstThenLabels) {
    std::string text = "start\n" + numberedLines(60) + "~#1label one\nafter\n";
    const auto screens = exporting::everyScreen(documentOf(text));
    ASSERT_GE(screens.size(), 5U);
    EXPECT_EQ(topRowOf(screens[0]), "start");
    EXPECT_EQ(topRowOf(screens[1]), "line 23");
    EXPECT_EQ(topRowOf(screens[2]), "line 40") << "the last screen, where PgDn ends";
    EXPECT_EQ(topRowOf(screens[3]), "label one") << "F1's screen after the pages";
    // Then, screen by screen, what PgUp, Home and End reach that nothing before reached:
    // PgUp from the last page, then from the label's screen.
    EXPECT_EQ(topRowOf(screens[4]), "line 17");
    EXPECT_EQ(topRowOf(screens[5]), "line 38");
}

TEST(ExportScreens, PagesStepByPgDnToTheEnd) {
    const auto screens = exporting::pageScreens(documentOf(numberedLines(50)));
    ASSERT_EQ(screens.size(), 3U);
    EXPECT_EQ(topRowOf(screens[1]), "line 24");
    EXPECT_EQ(topRowOf(screens[2]), "line 28");
}

}  // namespace
}  // namespace selfdoc::testing
