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

// A file that cannot be created (read-only, or a device), and may or may not be opened.
platform::EmulatedFile uncreatable(std::vector<std::uint8_t> bytes, bool canOpen) {
    platform::EmulatedFile file;
    file.bytes = std::move(bytes);
    file.canCreate = false;
    file.canOpen = canOpen;
    return file;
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
    // The text area takes the colour the first line left; the status row stays.
    s.expectScreen("write_prompt");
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

TEST(WriteDocument, WritesNothingOnEscOrAnEmptyNameAndSaysNothing) {
    Scenario s(documentText);
    s.run({keys::character('t'), keys::character('a'), keys::esc()});
    s.resume(writeTo(""));
    EXPECT_TRUE(s.machine.files().empty());
    EXPECT_EQ(s.row(1), padded("first line"));
    EXPECT_EQ(columnsOf(s.machine.screen(), 24, 0, 8), "Esc=Quit");
    EXPECT_EQ(s.machine.keysLeft(), 0u);
}

// A file that takes any write, but is the one the document was read from (or the program).
platform::EmulatedFile protectedFile(std::vector<std::uint8_t> bytes) {
    platform::EmulatedFile file;
    file.bytes = std::move(bytes);
    file.isProtected = true;
    return file;
}

TEST(WriteDocument, WritesNothingWhenCreateAndOpenFail) {
    struct Case {
        const char* what;
        platform::EmulatedFile file;
    };
    const std::vector<Case> cases = {
        {"read-only", uncreatable({'o', 'l', 'd'}, false)},
        {"the document's own file", protectedFile({'o', 'l', 'd'})},
    };
    for (const Case& c : cases) {
        Scenario s(documentText);
        s.machine.setFile("locked", c.file);
        auto keys = writeTo("locked");
        keys.push_back(keys::character('x'));  // the key that takes the message away
        s.run(keys);
        EXPECT_EQ(contentOf(s, "locked"), "old") << c.what;
        EXPECT_EQ(s.machine.files().size(), 1u) << c.what;
        EXPECT_EQ(s.row(1), padded("first line")) << c.what;
    }
}

// A name that can be opened but not created gets the text over its beginning, uncut.
TEST(WriteDocument, AFileThatOpensButCannotBeCreatedKeepsItsTail) {
    Scenario s(documentText);
    std::vector<std::uint8_t> old(60, '#');
    s.machine.setFile("device", uncreatable(old, true));
    s.run(writeTo("device"));
    EXPECT_EQ(contentOf(s, "device"), storedText + std::string(60 - storedText.size(), '#'));
}

}  // namespace
}  // namespace selfdoc::testing

namespace selfdoc::testing {
namespace {

// Every way a write can fall short is said on the prompt row, and the key that follows only
// brings the view back.
TEST(WriteDocument, AWriteThatFailsIsSaidUntilTheNextKey) {
    struct Case {
        const char* what;
        platform::EmulatedFile file;
    };
    platform::EmulatedFile full;
    full.room = 10;
    platform::EmulatedFile unclosable;
    unclosable.closeFails = true;
    const std::vector<Case> cases = {
        {"create and open fail", uncreatable({}, false)},
        {"the disk fills", full},
        {"the close fails", unclosable},
        {"the document's own file", protectedFile({})},
    };
    for (const Case& c : cases) {
        Scenario shown(documentText);
        shown.machine.setFile("out", c.file);
        shown.run(writeTo("out"));
        EXPECT_EQ(shown.row(24),
                  padded("The document could not be written there. Press any key to go on."))
            << c.what;
        EXPECT_EQ(shown.attributes(24), "70*80") << c.what;  // the status row's cells keep it
        EXPECT_EQ(shown.row(5).substr(0, 8), "  ENTER:") << c.what;
        shown.expectScreen("write_failed");  // the same for every way of failing

        Scenario answered(documentText);
        answered.machine.setFile("out", c.file);
        auto keys = writeTo("out");
        keys.push_back(keys::down());  // consumed: the view does not move
        answered.run(keys);
        EXPECT_EQ(answered.row(1), padded("first line")) << c.what;
        EXPECT_EQ(answered.state().view.topLine, 0) << c.what;
        EXPECT_EQ(columnsOf(answered.machine.screen(), 24, 0, 8), "Esc=Quit") << c.what;
    }
}

}  // namespace
}  // namespace selfdoc::testing
