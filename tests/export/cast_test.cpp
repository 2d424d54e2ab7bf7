// A recording as asciicast: its header and times, and its output replayed into libvterm,
// which must end on the emulated machine's last screen.
#include <gtest/gtest.h>
#include <vterm.h>

#include <cstdlib>
#include <memory>
#include <sstream>

#include "export/export_support.h"
#include "export/key_script.h"
#include "platform/cp437.h"
#include "platform/terminal/colour_map.h"
#include "platform/utf8.h"

namespace selfdoc::testing {
namespace {

struct Event {
    double time = 0;
    std::string output;
};

// The JSON string from its opening quote: the escapes the writer uses.
std::string unescaped(const std::string& line, std::size_t at) {
    std::string out;
    for (++at; at < line.size() && line[at] != '"'; ++at) {
        if (line[at] != '\\') {
            out += line[at];
            continue;
        }
        ++at;
        if (line[at] == 'u') {
            out += static_cast<char>(std::strtol(line.substr(at + 1, 4).c_str(), nullptr, 16));
            at += 4;
        } else {
            out += line[at];
        }
    }
    return out;
}

std::vector<Event> eventsOf(const std::string& cast, std::string& header) {
    std::istringstream lines(cast);
    std::getline(lines, header);
    std::vector<Event> events;
    for (std::string line; std::getline(lines, line);) {
        EXPECT_EQ(line.front(), '[');
        const std::size_t kind = line.find(", \"o\", ");
        EXPECT_NE(kind, std::string::npos) << line;
        events.push_back({std::strtod(line.c_str() + 1, nullptr), unescaped(line, kind + 7)});
    }
    return events;
}

struct VTermFree {
    void operator()(VTerm* terminal) const { vterm_free(terminal); }
};

TEST(ExportCast, ReplayedIntoATerminalItEndsOnTheMachinesLastScreen) {
    const Recording recording = recordingOf(autoScrollShow(60));
    std::string header;
    const std::vector<Event> events = eventsOf(castOf(recording), header);
    EXPECT_EQ(header,
              "{\"version\": 2, \"width\": 80, \"height\": 25, \"env\": {\"TERM\": "
              "\"xterm-256color\"}}");
    ASSERT_GT(events.size(), 30U);
    for (std::size_t index = 1; index < events.size(); ++index) {
        EXPECT_LE(events[index - 1].time, events[index].time);
    }
    // 37 lines scrolled at 8 ticks each, at the PC's 18.2 ticks a second.
    EXPECT_NEAR(events.back().time, 37 * 8 / exporting::ticksPerSecond, 0.001);

    std::unique_ptr<VTerm, VTermFree> terminal(vterm_new(25, 80));
    vterm_set_utf8(terminal.get(), 1);
    VTermScreen* screen = vterm_obtain_screen(terminal.get());
    vterm_screen_reset(screen, 1);
    for (const Event& event : events) {
        vterm_input_write(terminal.get(), event.output.data(), event.output.size());
    }
    const platform::CellScreen& last = recording.frames.back().screen;
    int wrong = 0;
    int wrongColours = 0;
    for (int row = 0; row < 25; ++row) {
        for (int column = 0; column < 80; ++column) {
            VTermScreenCell cell{};
            vterm_screen_get_cell(screen, {row, column}, &cell);
            char32_t expected = platform::cp437::glyphOf(last.at(row, column).character);
            expected = expected == 0 ? U' ' : expected;
            const char32_t shown = cell.chars[0] == 0 ? U' ' : cell.chars[0];
            wrong += shown != expected ? 1 : 0;
            // The colours as the painter gives them, the nearest of 256.
            const std::uint8_t attribute = last.at(row, column).attribute;
            const bool indexed =
                VTERM_COLOR_IS_INDEXED(&cell.fg) && VTERM_COLOR_IS_INDEXED(&cell.bg);
            wrongColours +=
                !indexed ||
                        cell.fg.indexed.idx != platform::terminal::nearest256(attribute & 0x0F) ||
                        cell.bg.indexed.idx != platform::terminal::nearest256((attribute >> 4) & 7)
                    ? 1
                    : 0;
        }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(wrongColours, 0);
    VTermPos cursor{};
    vterm_state_get_cursorpos(vterm_obtain_state(terminal.get()), &cursor);
    EXPECT_EQ(cursor.row, last.cursor().row);
    EXPECT_EQ(cursor.col, last.cursor().column);
}

}  // namespace
}  // namespace selfdoc::testing
