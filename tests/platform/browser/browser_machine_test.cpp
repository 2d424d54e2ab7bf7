// The browser machine against a page kept in memory: what reaches the page when the viewer
// waits, how time and files are turned into what a page can do.
#include "platform/browser/browser_machine.h"

#include <gtest/gtest.h>

#include <deque>

namespace selfdoc::platform::browser {
namespace {

struct RecordingPage final : Page {
    void show(std::span<const std::uint16_t> cells, CursorPosition cursor) override {
        shownCells.assign(cells.begin(), cells.end());
        shownCursor = cursor;
        ++shows;
    }
    Key waitKey() override {
        const Key key = keys.front();
        keys.pop_front();
        return key;
    }
    std::optional<Key> peekKey() override {
        return keys.empty() ? std::nullopt : std::optional(keys.front());
    }
    double now() override { return clock; }
    void sleepUntil(std::optional<double> time) override {
        sleeps.push_back(time);
        if (time) {
            clock = std::max(clock, *time);
        }
    }
    void offerDownload(std::string_view name, std::span<const std::uint8_t> bytes,
                       std::string_view description) override {
        downloadName = name;
        downloaded.assign(bytes.begin(), bytes.end());
        downloadDescription = description;
    }
    void print(std::string_view text) override { printed = text; }
    void showEnded() override { ended = true; }

    std::deque<Key> keys;
    std::vector<std::optional<double>> sleeps;
    double clock = 1000.0;
    std::vector<std::uint16_t> shownCells;
    CursorPosition shownCursor;
    int shows = 0;
    std::string downloadName;
    std::vector<std::uint8_t> downloaded;
    std::string downloadDescription;
    std::string printed;
    bool ended = false;
};

void writeDocument(Machine& machine, std::string_view name, std::vector<std::uint8_t> bytes) {
    const auto handle = machine.createFile(name);
    ASSERT_TRUE(handle);
    EXPECT_EQ(machine.writeFile(*handle, bytes), bytes.size());
    EXPECT_TRUE(machine.closeFile(*handle));
}

TEST(BrowserMachine, ShowsTheCellsAndCursorWhenTheViewerWaitsForAKey) {
    RecordingPage page;
    page.keys.push_back({'a', 0x1E});
    BrowserMachine machine(page);
    machine.setCursor({3, 7});
    machine.writeCharacter(0xB0, 0x1F, 2);
    EXPECT_EQ(page.shows, 0);  // nothing is shown cell by cell
    EXPECT_EQ(*machine.waitKey(), (Key{'a', 0x1E}));
    ASSERT_EQ(page.shownCells.size(), 2000u);
    EXPECT_EQ(page.shownCells[3 * 80 + 7], 0x1FB0);
    EXPECT_EQ(page.shownCells[3 * 80 + 8], 0x1FB0);
    EXPECT_EQ(page.shownCursor, (CursorPosition{3, 7}));
}

TEST(BrowserMachine, TicksFollowThePageClockAndIdleSleepsToTheNextTick) {
    RecordingPage page;
    BrowserMachine machine(page);
    EXPECT_EQ(machine.tickCount(), 0u);
    page.clock += 1000.0;
    EXPECT_EQ(machine.tickCount(), 18u);  // 18.2 ticks a second
    machine.idle({19});
    EXPECT_EQ(machine.tickCount(), 19u);
    EXPECT_EQ(page.shows, 1);
    machine.idle({19});  // reached: no sleep
    machine.idle({});    // a key alone ends it
    ASSERT_EQ(page.sleeps.size(), 2u);
    EXPECT_FALSE(page.sleeps[1]);
    page.clock += 3600.0 * 1000.0;
    EXPECT_EQ(machine.tickCount(), 19u + 65543u);  // 65543.4 ticks an hour
}

TEST(BrowserMachine, AFileIsOfferedAsStoredAndATxtNameAsUtf8) {
    RecordingPage page;
    BrowserMachine machine(page);
    writeDocument(machine, "NOTES.DOC", {'A', 0xC9, '\r', '\n'});
    EXPECT_EQ(page.downloadName, "NOTES.DOC");
    EXPECT_EQ(page.downloaded, (std::vector<std::uint8_t>{'A', 0xC9, '\r', '\n'}));
    EXPECT_NE(page.downloadDescription.find("code page 437"), std::string::npos);

    // Converted as every UTF-8 output is: the glyphs of control bytes, LF line ends.
    writeDocument(machine, "notes.TXT", {'A', 0xC9, 0x18, 0x01, '\r', '\n'});
    EXPECT_EQ(std::string(page.downloaded.begin(), page.downloaded.end()), "A\u2554\u2191\u263A\n");
    EXPECT_NE(page.downloadDescription.find("UTF-8"), std::string::npos);
}

TEST(BrowserMachine, PrinterNamesGoToThePrintDialog) {
    for (const std::string_view name : {"LPT1", "lpt2", "Lpt1"}) {
        RecordingPage page;
        BrowserMachine machine(page);
        writeDocument(machine, name, {'h', 'i', 0xB2});
        EXPECT_EQ(page.printed, "hi\u2593") << name;
        EXPECT_TRUE(page.downloadName.empty()) << name;
    }
    EXPECT_FALSE(isPrinterName("LPT3"));
    EXPECT_FALSE(isPrinterName("LPT1.TXT"));
}

TEST(BrowserMachine, StartsNoCommand) {
    RecordingPage page;
    BrowserMachine machine(page);
    EXPECT_FALSE(machine.runCommand("dir /w"));
}

TEST(BrowserMachine, EndingTheProgramShowsTheLastScreenAndSaysSo) {
    RecordingPage page;
    BrowserMachine machine(page);
    machine.endProgram(0);
    EXPECT_TRUE(machine.ended());
    EXPECT_TRUE(page.ended);
    EXPECT_EQ(page.shows, 1);
}

}  // namespace
}  // namespace selfdoc::platform::browser
