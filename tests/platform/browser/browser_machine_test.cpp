// The browser machine against a page kept in memory: what reaches the page when the viewer
// waits, how time and files are turned into what a page can do.
#include "platform/browser/browser_machine.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <initializer_list>

namespace selfdoc::platform::browser {
namespace {

// Plays the web page and records what BrowserMachine hands to it. The tests draw or write on the
// machine, then make it wait, idle, close a file or end, and read the recorded fields. Time is the
// clock field, moved on by a test or by sleepUntil, so no test really waits. A test must queue a
// key for each waitKey it causes, because front() on an empty deque is undefined.
struct RecordingPage final : Page {
    void show(std::span<const std::uint16_t> cells, CursorPosition cursor,
              std::span<const std::int8_t> rowOrigins) override {
        shownCells.assign(cells.begin(), cells.end());
        shownCursor = cursor;
        shownOrigins.assign(rowOrigins.begin(), rowOrigins.end());
        ++shows;
    }
    Key waitKey() override {
        const Key key = keys.front();
        keys.pop_front();
        return key;
    }
    // Leaves the key in the queue, so a later waitKey still gets it.
    std::optional<Key> peekKey() override {
        return keys.empty() ? std::nullopt : std::optional(keys.front());
    }
    double now() override { return clock; }
    void sleepUntil(std::optional<double> time) override {
        sleeps.push_back(time);
        if (time) {
            // A time already past leaves the clock alone; it must not run backwards.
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
    // One entry for each sleep asked for; an empty one is a sleep with no end time, where the
    // clock stays put.
    std::vector<std::optional<double>> sleeps;
    // Milliseconds. The start is not zero, so that a tick count taken from the bare clock would
    // show up as wrong.
    double clock = 1000.0;
    std::vector<std::uint16_t> shownCells;
    CursorPosition shownCursor;
    std::vector<std::int8_t> shownOrigins;
    int shows = 0;
    std::string downloadName;
    std::vector<std::uint8_t> downloaded;
    std::string downloadDescription;
    std::string printed;
    bool ended = false;
};

void writeDocument(Machine& machine, std::string_view name, std::vector<std::uint8_t> bytes) {
    const auto handle = machine.createFile(name);
    // A failed ASSERT leaves only this helper, not the test that called it; it keeps the empty
    // handle from being used below.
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
    // 25 rows of 80 cells, stored row by row.
    ASSERT_EQ(page.shownCells.size(), 2000u);
    // The attribute is the high byte and the character the low one: 0x1F and 0xB0 make 0x1FB0.
    EXPECT_EQ(page.shownCells[3 * 80 + 7], 0x1FB0);
    EXPECT_EQ(page.shownCells[3 * 80 + 8], 0x1FB0);
    EXPECT_EQ(page.shownCursor, (CursorPosition{3, 7}));
}

// Row r of the page came from row origins[r] of the screen shown before, or is new (-1).
std::vector<std::int8_t> originsAfter(const std::function<void(BrowserMachine&)>& scroll) {
    RecordingPage page;
    // Two keys for two waits: the first wait shows the screen that the scroll starts from, the
    // second shows the result along with its row origins.
    page.keys.assign(2, Key{'a', 0x1E});
    BrowserMachine machine(page);
    EXPECT_FALSE(machine.waitKey().closed());
    scroll(machine);
    EXPECT_FALSE(machine.waitKey().closed());
    return page.shownOrigins;
}

// Both ends are included: rows(0, 24) is the whole screen with every row in its own place.
std::vector<std::int8_t> rows(int from, int to) {
    std::vector<std::int8_t> numbers;
    for (int row = from; row <= to; ++row) {
        numbers.push_back(static_cast<std::int8_t>(row));
    }
    return numbers;
}

std::vector<std::int8_t> joined(std::initializer_list<std::vector<std::int8_t>> parts) {
    std::vector<std::int8_t> all;
    for (const auto& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

TEST(BrowserMachine, TellsThePageWhichRowsAScrollMoved) {
    // Rows 1 to 23 at full width. Rows 0 and 24 lie outside it, so their origins stay 0 and 24 in
    // every case.
    const Window textArea{1, 0, 23, 79};
    const struct {
        const char* name;
        std::function<void(BrowserMachine&)> scroll;
        // One entry for each of the 25 rows. Up by one: row 1 came from row 2, row 22 from row 23,
        // and row 23 is new.
        std::vector<std::int8_t> origins;
    } cases[] = {
        {"nothing", [](BrowserMachine&) {}, rows(0, 24)},
        {"up by one", [&](BrowserMachine& m) { m.scrollWindowUp(textArea, 1, 0x1F); },
         joined({{0}, rows(2, 23), {-1, 24}})},
        {"down by two", [&](BrowserMachine& m) { m.scrollWindowDown(textArea, 2, 0x1F); },
         joined({{0, -1, -1}, rows(1, 21), {24}})},
        {"up then down",
         [&](BrowserMachine& m) {
             // The two scrolls add up: rows 2 to 23 move up and come back to where they were,
             // while the old row 1 is lost and a new one opens in its place.
             m.scrollWindowUp(textArea, 1, 0x1F);
             m.scrollWindowDown(textArea, 1, 0x1F);
         },
         joined({{0, -1}, rows(2, 23), {24}})},
        {"blanked whole", [&](BrowserMachine& m) { m.scrollWindowUp(textArea, 0, 0x1F); },
         rows(0, 24)},
        {"narrower than the screen",
         [](BrowserMachine& m) {
             // Only columns 0 to 40 move, so no row as a whole has come from another, and each is
             // given as its own origin.
             m.scrollWindowUp({1, 0, 23, 40}, 1, 0x1F);
         },
         rows(0, 24)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(originsAfter(c.scroll), c.origins) << c.name;
    }
}

TEST(BrowserMachine, TicksFollowThePageClockAndIdleSleepsToTheNextTick) {
    RecordingPage page;
    BrowserMachine machine(page);
    // Ticks count from the making of the machine: a clock of 1000 ms would otherwise give 18
    // already.
    EXPECT_EQ(machine.tickCount(), 0u);
    page.clock += 1000.0;
    // The part of a tick is dropped: 18.2 counts as 18.
    EXPECT_EQ(machine.tickCount(), 18u);  // 18.2 ticks a second
    machine.idle({19});
    // The sleep must last until tick 19 has really come, about 1044 ms after the start. Waking a
    // little early would still read 18.
    EXPECT_EQ(machine.tickCount(), 19u);
    // Idling brings the page up to date too, though no key was waited for.
    EXPECT_EQ(page.shows, 1);
    machine.idle({19});  // reached: no sleep
    machine.idle({});    // a key alone ends it
    // Three calls to idle but two sleeps, since the second call found its tick already reached.
    ASSERT_EQ(page.sleeps.size(), 2u);
    EXPECT_FALSE(page.sleeps[1]);
    page.clock += 3600.0 * 1000.0;
    // The rate is a little finer than 18.2 a second, which would give only 65520 ticks in an hour.
    EXPECT_EQ(machine.tickCount(), 19u + 65543u);  // 65543.4 ticks an hour
}

TEST(BrowserMachine, AFileIsOfferedAsStoredAndATxtNameAsUtf8) {
    RecordingPage page;
    BrowserMachine machine(page);
    writeDocument(machine, "NOTES.DOC", {'A', 0xC9, '\r', '\n'});
    EXPECT_EQ(page.downloadName, "NOTES.DOC");
    // Under this name 0xC9 and the CR LF reach the page as they were written.
    EXPECT_EQ(page.downloaded, (std::vector<std::uint8_t>{'A', 0xC9, '\r', '\n'}));
    EXPECT_NE(page.downloadDescription.find("code page 437"), std::string::npos);

    // Converted as every UTF-8 output is: the glyphs of control bytes, LF line ends.
    writeDocument(machine, "notes.TXT", {'A', 0xC9, 0x18, 0x01, '\r', '\n'});
    // 0xC9, 0x18 and 0x01 each become a glyph of several UTF-8 bytes, and CR LF becomes a single
    // LF. The extension in capitals counts as well.
    EXPECT_EQ(std::string(page.downloaded.begin(), page.downloaded.end()), "A\u2554\u2191\u263A\n");
    EXPECT_NE(page.downloadDescription.find("UTF-8"), std::string::npos);
}

TEST(BrowserMachine, PrinterNamesGoToThePrintDialog) {
    for (const std::string_view name : {"LPT1", "lpt2", "Lpt1"}) {
        // A new page for each name, so that text printed for one cannot pass the check for the
        // next.
        RecordingPage page;
        BrowserMachine machine(page);
        writeDocument(machine, name, {'h', 'i', 0xB2});
        EXPECT_EQ(page.printed, "hi\u2593") << name;
        // Printing takes the place of the download; the reader is not offered both.
        EXPECT_TRUE(page.downloadName.empty()) << name;
    }
    EXPECT_FALSE(isPrinterName("LPT3"));
    // The whole name has to match, so a file that merely begins like a printer is still a file.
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
    // The last screen is shown by endProgram itself, as no wait comes after it to do so.
    EXPECT_EQ(page.shows, 1);
}

}  // namespace
}  // namespace selfdoc::platform::browser
