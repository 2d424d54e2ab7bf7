// selfdoc export's figures: every screen of the tour to one PDF, a recording of a 400-line
// auto-scroll show (its cast must span the show's real time at the first speed, P = 8 ticks
// a line, while taking well under a second to make), and the size of each output.
//
// Usage: selfdoc_export_bench TOUR.txt   (exit 1 when the recording's span is wrong)
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "export/cast_file.h"
#include "export/gif_file.h"
#include "export/key_script.h"
#include "export/pdf_file.h"
#include "export/png_file.h"
#include "export/raster.h"
#include "export/screens.h"
#include "export/svg_file.h"
#include "export/text_files.h"
#include "image/build_image.h"

namespace {

using namespace selfdoc;
using Clock = std::chrono::steady_clock;

image::DocumentImage documentOf(const std::string& text, const std::string& title) {
    auto built =
        image::buildImage({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()},
                          {reinterpret_cast<const std::uint8_t*>(title.data()), title.size()});
    if (!built) {
        std::fprintf(stderr, "%s\n", built.error().message.c_str());
        std::exit(2);
    }
    return std::move(*built);
}

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The time of the cast's last event.
double castSpan(const std::string& cast) {
    const std::size_t last = cast.rfind("\n[", cast.size() - 2);
    return std::strtod(cast.c_str() + last + 2, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: selfdoc_export_bench TOUR.txt\n");
        return 2;
    }
    std::ifstream file(argv[1], std::ios::binary);
    const std::string tourText((std::istreambuf_iterator<char>(file)), {});
    std::string tourLf;
    for (const char c : tourText) {
        if (c != '\r') {
            tourLf += c;
        }
    }
    const image::DocumentImage tour = documentOf(tourLf, "A tour of selfdoc");

    Clock::time_point start = Clock::now();
    const auto screens = exporting::everyScreen(tour);
    const auto pdf = exporting::pdfOf(screens, 1);
    const double pdfTime = millisecondsSince(start);

    std::string show = "Show~/S\n";
    for (int line = 1; line < 400; ++line) {
        show += "line " + std::to_string(line) + " of the show that scrolls by itself\n";
    }
    exporting::RunSettings settings;
    settings.waitAnswerTicks = exporting::ticksOf(2);
    settings.lastTick = exporting::ticksOf(600);
    const image::DocumentImage showDocument = documentOf(show, "Show");
    start = Clock::now();
    exporting::MemorySink castBytes;
    exporting::CastWriter castWriter(castBytes);
    const auto castEnd = exporting::recordShow(showDocument, settings, castWriter);
    [[maybe_unused]] const auto castDone = castWriter.finish(castEnd->endTick);
    const std::string cast(castBytes.bytes().begin(), castBytes.bytes().end());
    const double castTime = millisecondsSince(start);
    start = Clock::now();
    exporting::MemorySink gif;
    exporting::GifWriter gifWriter(gif, 1);
    const auto gifEnd = exporting::recordShow(showDocument, settings, gifWriter);
    [[maybe_unused]] const auto gifDone = gifWriter.finish(gifEnd->endTick);
    const double gifTime = millisecondsSince(start);
    // 400 lines, the first screen of 23 shown at once: 377 steps of 8 ticks.
    const double expectedSpan = 377 * 8 / exporting::ticksPerSecond;
    const double span = castSpan(cast);

    const platform::CellScreen& first = screens.front();
    std::printf("export --all of the tour to PDF: %zu screens, %zu pages' bytes, %.0f ms\n",
                screens.size(), pdf->size(), pdfTime);
    std::printf(
        "recording of a 400-line auto-scroll show: cast spans %.2f s (the show %.2f s), "
        "%zu events, made in %.1f ms; the GIF, show and all, in %.1f ms\n",
        span, expectedSpan,
        static_cast<std::size_t>(std::count(cast.begin(), cast.end(), '\n')) - 1, castTime,
        gifTime);
    std::printf(
        "sizes: tour's first screen png %zu, png --scale 2 %zu, svg %zu, txt %zu, ans %zu, "
        "pdf %zu; the tour --all pdf %zu; the show cast %zu, gif %zu\n",
        exporting::pngOf(exporting::rasterize(first, 1))->size(),
        exporting::pngOf(exporting::rasterize(first, 2))->size(), exporting::svgOf(first, 1).size(),
        exporting::plainRows(first).size(), exporting::ansiRows(first).size(),
        exporting::pdfOf(std::span(&first, 1), 1)->size(), pdf->size(), cast.size(),
        gif.bytes().size());
    if (std::abs(span - expectedSpan) > 0.01 || castTime > 500) {
        std::fprintf(stderr, "the recording's span or its time is off\n");
        return 1;
    }
    return 0;
}
