// The asciicast writer: lines of JSON, a few enough for no library.
#include "export/cast_file.h"

#include <array>
#include <cstdio>

#include "export/key_script.h"
#include "export/terminal_output.h"

namespace selfdoc::exporting {
namespace {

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

// painter_ is built from caps_, so caps_ has to stay declared before it in the class.
CastWriter::CastWriter(ByteSink& out)
    : out_(out), caps_(recordingTerminal()), painter_(caps_, platform::screenRows) {
    put("{\"version\": 2, \"width\": " + std::to_string(platform::screenColumns) +
        ", \"height\": " + std::to_string(platform::screenRows) + ", \"env\": {\"TERM\": \"" +
        recordingTerminalType + "\"}}\n");
}

bool CastWriter::put(const std::string& text) {
    // One refused write leaves ok_ false for good: later calls skip the sink, and take and finish
    // report the failure.
    ok_ = ok_ && out_.write({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
    return ok_;
}

bool CastWriter::take(const Frame& frame) {
    std::string output;
    // With no earlier frame there is nothing to scroll. Later frames replay their scrolls in order
    // before the paint, which then completes the screen.
    if (first_) {
        painter_.invalidate(output);
    } else {
        for (const ScrollMove& move : frame.scrolls) {
            painter_.scroll(move.window, move.lines, move.up, output);
        }
    }
    painter_.paint(frame.screen, frame.screen.cursor(), output);
    // A frame that changes nothing on the terminal adds no line; the first is written in any case.
    if (!output.empty() || first_) {
        put(event(frame.tick, output));
        lastTick_ = frame.tick;
    }
    first_ = false;
    return ok_;
}

Result<void> CastWriter::finish(std::uint32_t endTick) {
    // An event without output carries the end time; it is left out when the last event already
    // stands at that tick.
    if (endTick > lastTick_) {
        put(event(endTick, ""));
    }
    if (!ok_) {
        return fail("the recording could not be written");
    }
    return {};
}

}  // namespace selfdoc::exporting
