// Choosing the screens, then writing them in the format.
#include "export/export_document.h"

#include <cmath>

#include "export/cast_file.h"
#include "export/gif_file.h"
#include "export/key_script.h"
#include "export/pdf_file.h"
#include "export/png_file.h"
#include "export/screens.h"
#include "export/svg_file.h"
#include "export/text_files.h"

namespace selfdoc::exporting {
namespace {

std::vector<std::uint8_t> bytesOf(const std::string& text) {
    return {text.begin(), text.end()};
}

// One screen as one file of its own. The two recording formats leave the switch and reach the
// failure at the end, since they need a run with its times.
Result<std::vector<std::uint8_t>> screenFile(const platform::CellScreen& screen, Format format,
                                             int scale) {
    switch (format) {
        case Format::Png:
            return pngOf(rasterize(screen, scale));
        case Format::Svg:
            return bytesOf(svgOf(screen, scale));
        case Format::Text:
            return bytesOf(plainRows(screen));
        case Format::Ansi:
            return bytesOf(ansiRows(screen));
        case Format::Pdf:
            // pdfOf takes a run of screens, so a single one goes in as a span of length 1. Several
            // screens for one PDF go through manyScreens instead.
            return pdfOf(std::span(&screen, 1), scale);
        case Format::Cast:
        case Format::Gif:
            break;
    }
    return fail("a recording is made of a run, not of a screen");
}

// Expects a request that requestFault has passed: the seconds are turned into ticks here without
// another check of their range.
RunSettings runSettings(const ExportRequest& request) {
    RunSettings settings;
    settings.keys = request.keys;
    settings.waitAnswerTicks = ticksOf(request.waitKey);
    settings.lastTick = ticksOf(request.duration.value_or(defaultLongestRecording));
    // A still picture whose keys end with a wait is taken at that exact tick, so the clock limit
    // becomes keysEndAt and the run must not stop earlier at a wait of the document. Recordings
    // ignore keysEndAt and keep the limit from the duration.
    if (!isRecording(request.format) && request.keysEndAt) {
        settings.lastTick = *request.keysEndAt;
        settings.stopAtWaits = false;
    }
    return settings;
}

// The note a recording leaves beside its file.
std::string recordingNote(const ShowEnd& end, const ExportRequest& request) {
    // Only the default limit is worth a note: with a duration given, being stopped by the clock is
    // what was asked for.
    if (end.stoppedByClock && !request.duration) {
        return "the recording was stopped after " +
               std::to_string(static_cast<int>(defaultLongestRecording)) +
               " seconds; --duration gives it another length";
    }
    return {};
}

// The show into the writer, as it runs, then the writer's end.
template <typename Writer>
Result<std::string> recordInto(const image::DocumentImage& document, const ExportRequest& request,
                               Writer& writer) {
    // The writer takes each frame while the show runs; finish comes after it because it needs the
    // tick at which the run ended. A failed show returns before finish, so the writer is left
    // unfinished.
    const auto end = recordShow(document, runSettings(request), writer);
    if (!end) {
        return fail(end.error());
    }
    if (const auto done = writer.finish(end->endTick); !done) {
        return fail(done.error());
    }
    return recordingNote(*end, request);
}

// A PDF takes all the screens into one file under the output's own name. Other formats give a file
// for each screen, numbered from 1: twelve screens for tour.png give tour-01.png to tour-12.png.
// One failure drops the whole result, so the caller gets no partial set.
Result<ExportResult> manyScreens(const std::vector<platform::CellScreen>& screens,
                                 const ExportRequest& request) {
    ExportResult result;
    if (request.format == Format::Pdf) {
        auto pdf = pdfOf(screens, request.scale);
        if (!pdf) {
            return fail(pdf.error());
        }
        result.files.push_back({request.output, std::move(*pdf)});
        return result;
    }
    const int count = static_cast<int>(screens.size());
    for (int index = 0; index < count; ++index) {
        auto bytes =
            screenFile(screens[static_cast<std::size_t>(index)], request.format, request.scale);
        if (!bytes) {
            return fail(bytes.error());
        }
        result.files.push_back({numberedPath(request.output, index + 1, count), std::move(*bytes)});
    }
    return result;
}

}  // namespace

// Gives the first fault found, or nothing for a good request. The ranges are checked before the
// combinations.
std::optional<std::string> requestFault(const ExportRequest& request) {
    if (request.scale < 1 || request.scale > largestScale) {
        return "--scale: from 1 to " + std::to_string(largestScale);
    }
    // The test for a finite number is needed for NaN, which compares false with both bounds and
    // would otherwise pass.
    if (!std::isfinite(request.waitKey) || request.waitKey < 0 || request.waitKey > longestWait) {
        return "--wait-key: from 0 to 86400 seconds";
    }
    if (request.duration && (!std::isfinite(*request.duration) || *request.duration <= 0 ||
                             *request.duration > longestRecording)) {
        return "--duration: more than 0 and at most " +
               std::to_string(static_cast<int>(longestRecording)) + " seconds";
    }
    if (request.every && request.pages) {
        return "--all and --slides choose the screens two ways; give one";
    }
    if (isRecording(request.format) && request.every) {
        return std::string("a recording (") + formatName(request.format) +
               ") is one run; --all is for png, svg, txt, ans and pdf";
    }
    if (!isRecording(request.format) && request.duration) {
        return "--duration is for recordings (cast, gif)";
    }
    // Keys may go together with slides in a recording, where both act on one run; for files of
    // single screens the two would compete over which screen is meant.
    if ((request.every || (request.pages && !isRecording(request.format))) &&
        !request.keys.empty()) {
        return "--keys chooses one screen; --all and --slides choose their own";
    }
    return std::nullopt;
}

Result<std::string> exportRecording(const image::DocumentImage& document,
                                    const ExportRequest& request, ByteSink& out) {
    // Callers may come here directly with a sink of their own, so the request is checked here too,
    // although exportDocument has already done it on its path.
    if (const auto fault = requestFault(request)) {
        return fail(*fault);
    }
    if (!isRecording(request.format)) {
        return fail(std::string(formatName(request.format)) + " is no recording");
    }
    // Each writer lives only for this call and writes straight into out. The scale matters to the
    // GIF alone, as a cast holds text and not pixels.
    if (request.format == Format::Cast) {
        CastWriter writer(out);
        return recordInto(document, request, writer);
    }
    GifWriter writer(out, request.scale);
    return recordInto(document, request, writer);
}

Result<ExportResult> exportDocument(const image::DocumentImage& document,
                                    const ExportRequest& request) {
    if (const auto fault = requestFault(request)) {
        return fail(*fault);
    }
    if (isRecording(request.format)) {
        // The finished recording is held whole here, because the result hands over bytes. The
        // bytes are moved out only after exportRecording has succeeded.
        MemorySink memory;
        auto note = exportRecording(document, request, memory);
        if (!note) {
            return fail(note.error());
        }
        return ExportResult{{{request.output, std::move(memory.bytes())}}, std::move(*note)};
    }
    // This run is made even when many screens are asked for: its screen stands in if the walk
    // below finds none, and its failure ends the export. requestFault has made sure that there are
    // no keys in that case.
    const auto screen = stillScreen(document, runSettings(request));
    if (!screen) {
        return fail(screen.error());
    }
    if (request.every || request.pages) {
        // requestFault refuses every and pages together, so this choice hides neither of them.
        auto screens = request.every ? everyScreen(document) : pageScreens(document);
        if (screens.empty()) {
            screens.push_back(*screen);  // a document that ends or cycles before its first wait
        }
        return manyScreens(screens, request);
    }
    auto bytes = screenFile(*screen, request.format, request.scale);
    if (!bytes) {
        return fail(bytes.error());
    }
    ExportResult result;
    result.files.push_back({request.output, std::move(*bytes)});
    return result;
}

}  // namespace selfdoc::exporting
