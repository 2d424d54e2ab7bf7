// T: the document's text written to a file the reader names.
#include "output/write_document.h"

#include <gtest/gtest.h>

#include "support/scenario.h"

namespace selfdoc::testing {
namespace {

const std::string documentText = "first ~4Eline\nsecond ~/Hx line\n";
const std::string storedText = "first ~4Eline\r\nsecond ~/Hx line\r\n";

std::vector<platform::Key> writeTo(std::string_view name) {
    std::vector<platform::Key> keys{keys::character('t')};
    for (const char c : name) {
        keys.push_back(keys::character(c));
    }
    keys.push_back(keys::enter());
    return keys;
}

std::string contentOf(const Scenario& s, const std::string& path) {
    const auto& files = s.machine.files();
    const auto file = files.find(path);
    return file == files.end() ? "(none)"
                               : std::string(file->second.bytes.begin(), file->second.bytes.end());
}

TEST(WriteDocument, ThePromptStandsOnAFreshTextArea) {
    Scenario s(documentOf(documentText, "Title"));
    s.run({keys::character('t')});
    EXPECT_EQ(s.row(1), padded(""));
    EXPECT_EQ(s.row(2), padded("  If you want to write to a file enter the file name."));
    EXPECT_EQ(s.row(3), padded("  If you want to print the file enter LPT1 or LPT2"));
    EXPECT_EQ(s.row(4), padded(""));
    EXPECT_EQ(s.row(5), padded("  ENTER:"));
    EXPECT_EQ(s.attributes(5), "4E*9 71*64 4E*7");  // the colour the first line left
    EXPECT_EQ(s.cursor(), (platform::CursorPosition{5, 9}));
    EXPECT_EQ(columnsOf(s.machine.screen(), 24, 0, 8), "Esc=Quit");  // the status row stays
}

TEST(WriteDocument, WritesTheStoredTextByteForByteAndRedrawsTheView) {
    Scenario s(documentText);
    s.run();
    s.showView({1, 5});
    s.resume(writeTo("out.txt"));
    EXPECT_EQ(contentOf(s, "out.txt"), storedText);
    EXPECT_EQ(s.state().view.topLine, 1);
    EXPECT_EQ(s.state().view.columnOffset, 5);
    EXPECT_EQ(s.row(1), padded("d  line"));
    s.resume({keys::character('t')});
    EXPECT_EQ(columnsOf(s.machine.screen(), 5, 9, 7), "out.txt");  // offered again
}

TEST(WriteDocument, WritesNothingOnEscAnEmptyNameOrAFailedCreateAndOpen) {
    Scenario s(documentText);
    s.machine.setFile("locked", {{'o', 'l', 'd'}, false, false});
    s.run({keys::character('t'), keys::character('a'), keys::esc()});
    EXPECT_TRUE(s.machine.files().size() == 1);
    s.resume(writeTo(""));
    EXPECT_EQ(s.row(1), padded("first line"));  // an empty name is no failure: no message
    s.resume(writeTo("locked"));
    EXPECT_EQ(contentOf(s, "locked"), "old");
    EXPECT_EQ(s.machine.files().size(), 1u);
    EXPECT_EQ(s.row(24),
              padded("The document could not be written there. Press any key to go on."));
}

TEST(WriteDocument, TheKeyAfterAFailureOnlyEndsTheMessage) {
    Scenario s(documentText);
    s.machine.setFile("locked", {{'o', 'l', 'd'}, false, false});
    auto script = writeTo("locked");
    script.push_back(keys::character('t'));
    s.run(script);
    EXPECT_EQ(s.row(1), padded("first line"));
    EXPECT_EQ(s.row(24).substr(0, 8), "Esc=Quit");
    EXPECT_EQ(s.machine.keysLeft(), 0u);
}

// A name that can be opened but not created gets the text over its beginning, uncut.
TEST(WriteDocument, AFileThatOpensButCannotBeCreatedKeepsItsTail) {
    Scenario s(documentText);
    std::vector<std::uint8_t> old(60, '#');
    s.machine.setFile("device", {old, false, true});
    s.run(writeTo("device"));
    EXPECT_EQ(contentOf(s, "device"), storedText + std::string(60 - storedText.size(), '#'));
}

}  // namespace
}  // namespace selfdoc::testing
