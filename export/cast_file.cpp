// The asciicast writer: lines of JSON, a few enough for no library.
#include "export/cast_file.h"

#include <array>
#include <cstdio>

#include "export/key_script.h"
#include "export/terminal_output.h"
#include "platform/terminal/painter.h"

namespace selfdoc::exporting {
namespace {

// Turns recorded frames into JSON lines by running one painter over them in order and storing what
// it emits for each. The same painter serves the whole recording and its output builds on the
// frames before, so frames can't be reordered. Each event's text is escaped by jsonString and
// stamped with the time since tick 0.
std::string jsonString(const std::string& bytes) {
    std::string out = "\"";
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20 || byte == 0x7F) {
            std::array<char, 8> escape{};
            std::snprintf(escape.data(), escape.size(), "\\u%04x", byte);
            out += escape.data();
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string timeOf(std::uint32_t tick) {
    std::array<char, 32> text{};
    std::snprintf(text.data(), text.size(), "%.6f", tick / ticksPerSecond);
    return text.data();
}

std::string event(std::uint32_t tick, const std::string& output) {
    return "[" + timeOf(tick) + ", \"o\", " + jsonString(output) + "]\n";
}

}  // namespace

std::string castOf(const Recording& recording) {
    std::string cast = "{\"version\": 2, \"width\": " + std::to_string(platform::screenColumns) +
                       ", \"height\": " + std::to_string(platform::screenRows) +
                       ", \"env\": {\"TERM\": \"" + recordingTerminalType + "\"}}\n";
    const platform::terminal::Capabilities caps = recordingTerminal();
    platform::terminal::Painter painter(caps, platform::screenRows);
    std::uint32_t lastTick = 0;
    for (std::size_t index = 0; index < recording.frames.size(); ++index) {
        const Frame& frame = recording.frames[index];
        std::string output;
        if (index == 0) {
            painter.invalidate(output);
        } else {
            // Scrolls go before paint, so that the paint below ends on the frame's final screen.
            for (const ScrollMove& move : frame.scrolls) {
                painter.scroll(move.window, move.lines, move.up, output);
            }
        }
        painter.paint(frame.screen, frame.screen.cursor(), output);
        // A frame that gives no output gets no line, but the first one gets its line in any case.
        if (!output.empty() || index == 0) {
            cast += event(frame.tick, output);
            lastTick = frame.tick;
        }
    }
    // The last screen stays until the run ends, so the recording lasts as long as the show.
    if (recording.endTick > lastTick) {
        cast += event(recording.endTick, "");
    }
    return cast;
}

}  // namespace selfdoc::exporting
