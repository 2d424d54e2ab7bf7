/*
 * Runs a document through the exporter and hands the result to the tests as plain values. A text
 * becomes either one still screen or a Recording, and a kept Recording can then be fed to the cast
 * or GIF writer, so one run can serve several checks. Failures reported by the exporter become
 * exceptions, which end the calling test.
 */
#include "export/export_support.h"

#include <stdexcept>

#include "export/cast_file.h"
#include "export/gif_file.h"
#include "export/key_script.h"
#include "support/scenario.h"

namespace selfdoc::testing {

platform::CellScreen firstScreenOf(const std::string& text) {
    exporting::RunSettings settings;
    // No keys are set, so the picture is taken at the document's first wait if it has one.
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

Recording recordingWith(const image::DocumentImage& document,
                        const exporting::RunSettings& settings) {
    FrameList list;
    const auto end = exporting::recordShow(document, settings, list);
    if (!end) {
        throw std::runtime_error(end.error().message);
    }
    // The values follow the order of Recording's fields; the frames are moved out because the list
    // ends here.
    return {std::move(list.frames), end->endTick, end->stoppedByClock};
}

Recording recordingOf(const std::string& text) {
    exporting::RunSettings settings;
    settings.waitAnswerTicks = exporting::ticksOf(2);
    // A show that never reaches its end is cut off at 600 seconds, with stoppedByClock set.
    settings.lastTick = exporting::ticksOf(600);
    return recordingWith(documentOf(text), settings);
}

std::string castOf(const Recording& recording) {
    exporting::MemorySink memory;
    exporting::CastWriter writer(memory);
    for (const exporting::Frame& frame : recording.frames) {
        writer.take(frame);
    }
    // The writer must be finished before the memory is read.
    if (const auto done = writer.finish(recording.endTick); !done) {
        throw std::runtime_error(done.error().message);
    }
    // The iterator pair copies the bytes one for one into the string, zeros included.
    return {memory.bytes().begin(), memory.bytes().end()};
}

std::vector<std::uint8_t> gifOf(const Recording& recording, int scale) {
    exporting::MemorySink memory;
    exporting::GifWriter writer(memory, scale);
    for (const exporting::Frame& frame : recording.frames) {
        writer.take(frame);
    }
    if (const auto done = writer.finish(recording.endTick); !done) {
        throw std::runtime_error(done.error().message);
    }
    return std::move(memory.bytes());
}

}  // namespace selfdoc::testing
