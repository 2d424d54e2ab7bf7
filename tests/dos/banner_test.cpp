// The banner that DOS's TYPE lists, as `selfdoc pack --dos` writes it: 389 bytes ending CR LF
// 1Ah, no line wider than a DOS screen shows without wrapping, one row per line when listed,
// for every notice the packer takes, up to the longest; a notice line too wide is refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "e2e/run_program.h"
#include "image/legacy_layout.h"
#include "platform/version.h"
#include "support/files.h"

namespace selfdoc::testing {
namespace {

constexpr std::size_t bannerOffset = 0x4E;
constexpr std::size_t bannerSize = 389;
constexpr std::size_t widestLine = 79;
constexpr std::size_t columns = 80;

std::vector<std::string> linesOf(const std::string& banner) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    for (std::size_t end = banner.find("\r\n"); end != std::string::npos;
         end = banner.find("\r\n", from)) {
        lines.push_back(banner.substr(from, end - from));
        from = end + 2;
    }
    lines.push_back(banner.substr(from));
    return lines;
}

std::string withoutTrailingSpaces(std::string line) {
    line.erase(line.find_last_not_of(' ') + 1);
    return line;
}

// The rows an 80-column DOS screen shows when TYPE lists the file from its first byte up to
// its 1Ah: CR goes back to the row's start, LF down a row, a tab on to the next multiple of
// 8, a backspace back one column; every other byte is a character (00h a blank one), and a
// character in column 79 sends the cursor on to the next row.
std::vector<std::string> listingOf(const std::string& file) {
    std::vector<std::string> rows(1, std::string(columns, ' '));
    std::size_t column = 0;
    const auto nextRow = [&rows] { rows.emplace_back(columns, ' '); };
    for (const char byte : file.substr(0, file.find('\x1A'))) {
        if (byte == '\r') {
            column = 0;
        } else if (byte == '\n') {
            nextRow();
        } else if (byte == '\b') {
            column -= column > 0 ? 1 : 0;
        } else if (byte == '\t') {
            column = std::min(columns - 1, (column / 8 + 1) * 8);
        } else if (byte != '\a') {
            rows.back()[column] = byte == '\0' ? ' ' : byte;
            if (++column == columns) {
                column = 0;
                nextRow();
            }
        }
    }
    return rows;
}

// Five lines sharing the whole room as evenly as they can.
std::vector<std::string> evenNotice() {
    const std::size_t room = image::rightsNoticeRoom();
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < 5; ++i) {
        lines.emplace_back(room / 5 + (i < room % 5 ? 1 : 0), static_cast<char>('a' + i));
    }
    return lines;
}

// As wide as a line may be, as many as the room holds, the rest on the next line.
std::vector<std::string> widestNotice() {
    std::size_t room = image::rightsNoticeRoom();
    std::vector<std::string> lines;
    while (room > 0) {
        const std::size_t width = std::min(room, widestLine);
        lines.emplace_back(width, static_cast<char>('A' + lines.size()));
        room -= width;
    }
    return lines;
}

TEST(DosBanner, EveryNoticeThePackerTakesListsInLinesOfAtMost79Columns) {
    const TemporaryFolder folder;
    const std::string input = folder.path() + "/doc.txt";
    std::ofstream(input) << "text\n";
    const struct {
        const char* name;
        std::vector<std::string> notice;
    } cases[] = {
        {"no notice", {}},
        {"one short line", {"(c) 2026 The Author"}},
        {"one line of 79", {std::string(widestLine, 'w')}},
        {"five lines sharing the room", evenNotice()},
        {"the widest lines filling the room", widestNotice()},
    };
    for (const auto& c : cases) {
        std::vector<std::string> command{SELFDOC_BINARY, "pack", "--dos",
                                         input,          "-o",   folder.path() + "/DOC.EXE"};
        if (!c.notice.empty()) {
            std::ofstream notice(folder.path() + "/notice.txt");
            for (const std::string& line : c.notice) {
                notice << line << "\n";
            }
            command.insert(command.end(), {"--notice", folder.path() + "/notice.txt"});
        }
        const ProgramRun run = runProgram(command);
        ASSERT_EQ(run.exitCode, 0) << c.name << ": " << run.err;
        const std::string file = contentOf(folder.path() + "/DOC.EXE");
        ASSERT_GT(file.size(), bannerOffset + bannerSize) << c.name;
        const std::string banner = file.substr(bannerOffset, bannerSize);
        ASSERT_TRUE(banner.ends_with("\r\n\x1A")) << c.name;
        EXPECT_EQ(banner.find('\x1A'), bannerSize - 1) << c.name;
        const std::vector<std::string> lines = linesOf(banner.substr(0, bannerSize - 3));
        ASSERT_EQ(lines.size(), 9U) << c.name;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            EXPECT_LE(lines[i].size(), widestLine) << c.name << ", line " << i + 1;
            EXPECT_EQ(lines[i].find('\r'), std::string::npos) << c.name << ", line " << i + 1;
            EXPECT_EQ(lines[i].find('\n'), std::string::npos) << c.name << ", line " << i + 1;
        }
        // The first line names the viewer as `info` reports it, padded with nothing.
        EXPECT_EQ(lines[0],
                  std::string("selfdoc ") + platform::versionText + " DOS document viewer")
            << c.name;
        for (std::size_t i = 0; i < 5; ++i) {
            const std::string expected = i < c.notice.size() ? c.notice[i] : "";
            EXPECT_EQ(withoutTrailingSpaces(lines[2 + i]), expected)
                << c.name << ", line " << i + 3;
        }
        EXPECT_EQ(withoutTrailingSpaces(lines[7]), "") << c.name;
        EXPECT_EQ(withoutTrailingSpaces(lines[8]),
                  "To read it, type the name of this file at the DOS prompt.")
            << c.name;

        // Listed, the header and the entry code stand behind the name on its row; every
        // banner line takes one row and the cursor ends on the row after the last.
        const std::vector<std::string> rows = listingOf(file);
        ASSERT_EQ(rows.size(), lines.size() + 1) << c.name;
        EXPECT_TRUE(rows[0].starts_with(lines[0] + " ")) << c.name << ": " << rows[0];
        for (std::size_t i = 1; i < lines.size(); ++i) {
            EXPECT_EQ(withoutTrailingSpaces(rows[i]), withoutTrailingSpaces(lines[i]))
                << c.name << ", row " << i;
        }
    }
}

TEST(DosBanner, ANoticeLineWiderThan79ColumnsIsRefused) {
    const TemporaryFolder folder;
    const std::string input = folder.path() + "/doc.txt";
    std::ofstream(input) << "text\n";
    const std::string notice = folder.path() + "/notice.txt";
    std::ofstream(notice) << "short\n" << std::string(widestLine + 1, 'x') << "\n";
    const std::string output = folder.path() + "/DOC.EXE";
    const ProgramRun run =
        runProgram({SELFDOC_BINARY, "pack", "--dos", input, "-o", output, "--notice", notice});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("line 2 has 80 characters; a notice line has at most 79"),
              std::string::npos)
        << run.err;
    EXPECT_TRUE(contentOf(output).empty());
}

}  // namespace
}  // namespace selfdoc::testing
