/*
 * Runs document text through the exporter for the tests, as one still screen or as a whole
 * recording. Both ways set a last tick, so a show can't run on without end, and turn an error
 * result into an exception that carries its message, so callers get a plain value.
 */
#include "export/export_support.h"

#include <stdexcept>

#include "export/key_script.h"
#include "support/scenario.h"

namespace selfdoc::testing {

platform::CellScreen firstScreenOf(const std::string& text) {
    exporting::RunSettings settings;
    settings.lastTick = exporting::ticksOf(60);
    const auto screen = exporting::stillScreen(documentOf(text), settings);
    if (!screen) {
        throw std::runtime_error(screen.error().message);
    }
    return *screen;
}

std::string autoScrollShow(int lines) {
    std::string text = "Show~/S\n";
    for (int line = 1; line < lines; ++line) {
        text += "line " + std::to_string(line) + "\n";
    }
    return text;
}

exporting::Recording recordingOf(const std::string& text) {
    exporting::RunSettings settings;
    settings.waitAnswerTicks = exporting::ticksOf(2);
    settings.lastTick = exporting::ticksOf(600);
    const auto recording = exporting::recordShow(documentOf(text), settings);
    if (!recording) {
        throw std::runtime_error(recording.error().message);
    }
    return *recording;
}

}  // namespace selfdoc::testing
