// view --watch and check --watch in a real terminal: the file saved in place, saved by
// renaming a new file over it, and saved broken.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "e2e/pty_terminal.h"

namespace selfdoc::testing {
namespace {

namespace fs = std::filesystem;
const std::string selfdoc = SELFDOC_BINARY;
constexpr std::string_view down = "\x1BOB";

class Watch : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = fs::path(::testing::TempDir()) /
                  ("watch-" + std::to_string(getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    std::string path(const std::string& name) const { return (folder_ / name).string(); }
    static void write(const std::string& path, const std::string& content) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
    }

    fs::path folder_;
};

// A tight list of lines "WORD 1" to "WORD n": one document line each.
std::string listOf(const std::string& word, int count) {
    std::string markdown;
    for (int i = 1; i <= count; ++i) {
        markdown += "- " + word + " " + std::to_string(i) + "\n";
    }
    return markdown;
}

TEST_F(Watch, ViewShowsEachSaveAtTheSameTopLine) {
    const std::string doc = path("talk.md");
    write(doc, listOf("first", 60));
    PtyTerminal terminal({selfdoc, "view", "--watch", doc}, 25, 80);
    ASSERT_TRUE(terminal.waitForText(1, "first 1"));
    terminal.send(down);
    terminal.send(down);
    ASSERT_TRUE(terminal.waitForText(24, "Row=0003"));

    write(doc, listOf("second", 60));  // in place
    ASSERT_TRUE(terminal.waitForText(1, "second 3")) << terminal.row(1);
    EXPECT_NE(terminal.row(24).find("Row=0003"), std::string::npos) << terminal.row(24);

    write(path("talk.md.new"), listOf("third", 60));  // as editors save: a rename over it
    fs::rename(path("talk.md.new"), doc);
    ASSERT_TRUE(terminal.waitForText(1, "third 3")) << terminal.row(1);

    write(doc, "- broken \xFF\n");  // no UTF-8: the last good text stays
    ASSERT_TRUE(terminal.waitForText(24, "Not shown:")) << terminal.row(24);
    EXPECT_NE(terminal.row(24).find("not at line 1, column 10"), std::string::npos)
        << terminal.row(24);
    EXPECT_NE(terminal.row(1).find("third 3"), std::string::npos) << terminal.row(1);
    terminal.send(down);  // the next key gives the status row back
    ASSERT_TRUE(terminal.waitForText(24, "Row=0004")) << terminal.row(24);
    EXPECT_EQ(terminal.row(24).find("Not shown"), std::string::npos);

    write(doc, listOf("short", 5));  // a shorter text: the top line comes within it
    ASSERT_TRUE(terminal.waitForText(1, "short 1")) << terminal.row(1);
    terminal.send("\x1B");
    EXPECT_EQ(terminal.waitForExit(), 0);
}

// A save that renames a new file over the old one: T refuses the new file, which is now the
// one shown, and leaves it as the author saved it.
TEST_F(Watch, TRefusesTheFileShownAfterItWasSavedByARename) {
    const std::string doc = path("talk.md");
    write(doc, listOf("first", 3));
    PtyTerminal terminal(
        {"/bin/sh", "-c",
         "cd '" + folder_.string() + "' && exec " + selfdoc + " view --watch talk.md"},
        25, 80);
    ASSERT_TRUE(terminal.waitForText(1, "first 1"));
    write(path("talk.md.new"), listOf("second", 3));
    fs::rename(path("talk.md.new"), doc);
    ASSERT_TRUE(terminal.waitForText(1, "second 1")) << terminal.row(1);
    terminal.send("t");
    ASSERT_TRUE(terminal.waitForText(5, "ENTER:"));
    terminal.send("talk.md\r");
    EXPECT_TRUE(terminal.waitForText(24, "The document could not be written there."))
        << terminal.row(24);
    terminal.send(" ");
    ASSERT_TRUE(terminal.waitForText(1, "second 1")) << terminal.row(1);
    terminal.send("\x1B");
    EXPECT_EQ(terminal.waitForExit(), 0);
    std::ifstream saved(doc, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(saved), {}), listOf("second", 3));
}

// A FIFO renamed over the file has no writer: it is refused at once, not waited on, and the
// viewer keeps the last good text and its keys, the check its watch.
TEST_F(Watch, AFifoRenamedOverItIsRefusedAtOnce) {
    const std::string doc = path("talk.md");
    write(doc, listOf("first", 60));
    ASSERT_EQ(mkfifo(path("viewed.fifo").c_str(), 0644), 0);
    ASSERT_EQ(mkfifo(path("checked.fifo").c_str(), 0644), 0);
    PtyTerminal viewer({selfdoc, "view", "--watch", doc}, 25, 80);
    ASSERT_TRUE(viewer.waitForText(1, "first 1"));
    fs::rename(path("viewed.fifo"), doc);
    ASSERT_TRUE(viewer.waitForText(24, "Not shown: is a FIFO, not a regular file"))
        << viewer.row(24);
    EXPECT_NE(viewer.row(1).find("first 1"), std::string::npos) << viewer.row(1);
    viewer.send("\x1B");
    EXPECT_EQ(viewer.waitForExit(), 0);

    fs::remove(doc);  // the FIFO, which a write would wait on
    write(doc, "```selfdoc\nsay ~/K\n```\n");
    // In the folder, so that each finding's line starts with the short name.
    PtyTerminal check({"/bin/sh", "-c",
                       "cd " + folder_.string() + " && exec " + selfdoc + " check --watch talk.md"},
                      25, 80);
    ASSERT_TRUE(check.waitFor([&] { return check.holds("talk.md:2:5: warning:"); }));
    fs::rename(path("checked.fifo"), doc);
    ASSERT_TRUE(check.waitFor(
        [&] { return check.holds("talk.md: error: is a FIFO, not a regular file"); }));
    write(path("talk.md.new"), "```selfdoc\n\nsay ~/J\n```\n");
    fs::rename(path("talk.md.new"), doc);
    ASSERT_TRUE(check.waitFor([&] { return check.holds("talk.md:3:5: warning:"); }));
    check.signal(SIGINT);
    EXPECT_TRUE(check.waitForExit().has_value());
}

TEST_F(Watch, CheckPrintsTheFindingsAfterEachSave) {
    const std::string doc = path("talk.md");
    write(doc, "```selfdoc\nsay ~/K\n```\n");
    PtyTerminal terminal({selfdoc, "check", "--watch", doc}, 25, 80);
    ASSERT_TRUE(terminal.waitFor([&] { return terminal.holds(":2:5: warning:"); }));
    write(doc, "```selfdoc\n\nsay ~/J\n```\n");
    ASSERT_TRUE(terminal.waitFor([&] { return terminal.holds(":3:5: warning:"); }));
    EXPECT_TRUE(terminal.holds("-- checked again"));
    terminal.signal(SIGINT);
    EXPECT_TRUE(terminal.waitForExit().has_value());
}

}  // namespace
}  // namespace selfdoc::testing
