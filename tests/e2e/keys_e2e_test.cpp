// Function, cursor and keypad keys as terminals really send them, to the running viewer: each
// must act as its PC key, under each terminal description a reader is likely to have.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <fstream>

#include "e2e/pty_terminal.h"

namespace selfdoc::testing {
namespace {

const std::string selfdoc = SELFDOC_BINARY;

// 100 lines "line 1" to "line 100", with labels 1 on lines 30 and 70, 2 on 40, 3 on 50 and
// 0 on 80.
std::string labelledDocument() {
    std::string path = ::testing::TempDir() + "/labels-" + std::to_string(getpid()) + ".txt";
    std::ofstream file(path);
    for (int line = 1; line <= 100; ++line) {
        const char* label = line == 30 || line == 70 ? "~#1"
                            : line == 40             ? "~#2"
                            : line == 50             ? "~#3"
                            : line == 80             ? "~#0"
                                                     : "";
        file << label << "line " << line << "\n";
    }
    return path;
}

std::string statusFields(int row, int column) {
    char text[32];
    std::snprintf(text, sizeof text, "Row=%04d,Col=%03d", row, column);
    return text;
}

struct Step {
    const char* what;
    const char* bytes;
    int rowAfter;  // the Row and Col fields once the key has acted
    int columnAfter = 1;
};

// Each step names the key it sends; a key the viewer must ignore goes just before one whose
// effect shows, so that acting on it would show as the wrong row.
const Step steps[] = {
    {"F1 as SS3 P", "\x1BOP", 30},
    {"Shift+F1 (ignored), then Ctrl+Down", "\x1B[1;2P\x1B[1;5B", 31},
    {"F1 as CSI 11~: the next label 1", "\x1B[11~", 70},
    {"F2 of the Linux console", "\x1B[[B", 40},
    {"Shift+Up", "\x1B[1;2A", 39},
    {"keypad 2 in application mode", "\x1BOr", 40},
    {"Ctrl+PgDn", "\x1B[6;5~", 63},
    {"Home as CSI 1~", "\x1B[1~", 1},
    {"F3 as CSI 13~", "\x1B[13~", 50},
    {"Alt+F3 (ignored), then End as CSI 4~", "\x1B[1;3R\x1B[4~", 78},
    {"Home as CSI H", "\x1B[H", 1},
    {"Alt+Down as ESC before Down: not Esc", "\x1B\x1B[B", 2},
    {"F10 as CSI 21~", "\x1B[21~", 80},
    {"Home as SS3 H, then Ctrl+Right", "\x1BOH\x1B[1;5C", 1, 21},
    {"Shift+Right", "\x1B[1;2C", 1, 41},
    {"Alt+Left", "\x1B[1;3D", 1, 21},
    {"Ctrl+Left of rxvt", "\x1BOd", 1, 1},
    {"N, keypad 2 and 3 typed, keypad Enter", "n\x1BOr\x1BOs\x1BOM", 23},
};

TEST(EndToEnd, RealKeySequencesActAsTheirPcKeys) {
    const std::string document = labelledDocument();
    for (const char* term : {"TERM=xterm-256color", "TERM=tmux-256color", "TERM=rxvt-unicode",
                             "TERM=linux", "TERM=vt220"}) {
        PtyTerminal terminal({selfdoc, "view", document}, 25, 80, {term});
        ASSERT_TRUE(terminal.waitForText(24, "Row=0001")) << term;
        for (const Step& step : steps) {
            terminal.send(step.bytes);
            ASSERT_TRUE(terminal.waitForText(24, statusFields(step.rowAfter, step.columnAfter)))
                << term << ": " << step.what << "; the status row shows " << terminal.row(24);
            if (step.columnAfter == 1) {
                EXPECT_EQ(terminal.row(1).substr(0, 9),
                          ("line " + std::to_string(step.rowAfter) + "    ").substr(0, 9))
                    << term << ": " << step.what;
            }
        }
        terminal.send("\x1B");
        const auto status = terminal.waitForExit();
        ASSERT_TRUE(status && WIFEXITED(*status)) << term;
        EXPECT_EQ(WEXITSTATUS(*status), 0) << term;
    }
    std::remove(document.c_str());
}

}  // namespace
}  // namespace selfdoc::testing
