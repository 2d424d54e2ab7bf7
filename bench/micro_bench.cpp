// The viewer's own costs on the emulated machine, without a terminal: a full redraw of a
// screen dense with markup, one-line scrolls, a search that walks the whole largest
// document, and the packer's work on that document.
#include <benchmark/benchmark.h>

#include <string>

#include "image/build_image.h"
#include "image/text_import.h"
#include "platform/emulated/emulated_machine.h"
#include "prompts/search.h"
#include "viewer/navigation.h"
#include "viewer/view_drawing.h"

namespace {

using namespace selfdoc;

image::DocumentImage imageOf(const std::string& text) {
    return *image::buildImage({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()},
                              {reinterpret_cast<const std::uint8_t*>("Bench"), 5});
}

// 600 lines of 78 columns: near the largest text a document can hold.
std::string largestText() {
    std::string text;
    for (int line = 1; line <= 600; ++line) {
        std::string number = std::to_string(10000 + line).substr(1);
        std::string content = "L" + number + " ";
        while (content.size() < 78) {
            content += "lorem ipsum ";
        }
        text += content.substr(0, 78) + "\n";
    }
    return text;
}

std::string denseMarkupText() {
    std::string text;
    for (int line = 0; line < 40; ++line) {
        for (int i = 0; i < 10; ++i) {
            text += "~1Fab~4Ecd~#1~/Ne~~f~/s";
        }
        text += "\n";
    }
    return text;
}

void RedrawDenseMarkup(benchmark::State& state) {
    const auto document = imageOf(denseMarkupText());
    platform::EmulatedMachine machine;
    machine.setCallBudgetBetweenKeys(std::nullopt);  // the loop redraws without keys
    viewer::Viewer viewer(machine, document);
    for (auto _ : state) {
        viewer::redrawView(viewer);
    }
}
BENCHMARK(RedrawDenseMarkup);

void OneLineScroll(benchmark::State& state) {
    const auto document = imageOf(largestText());
    platform::EmulatedMachine machine;
    machine.setCallBudgetBetweenKeys(std::nullopt);  // the loop redraws without keys
    viewer::Viewer viewer(machine, document);
    viewer.state.view.topLine = 100;
    bool down = true;
    for (auto _ : state) {
        benchmark::DoNotOptimize(down ? viewer::scrollViewDown(viewer)
                                      : viewer::scrollViewUp(viewer));
        down = !down;
    }
}
BENCHMARK(OneLineScroll);

// From the last line, a string that only the first line holds: the walk goes round.
void SearchWrappingTheLargestDocument(benchmark::State& state) {
    const auto document = imageOf(largestText());
    platform::EmulatedMachine machine;
    machine.setCallBudgetBetweenKeys(std::nullopt);  // the loop redraws without keys
    viewer::Viewer viewer(machine, document);
    for (auto _ : state) {
        viewer.state.view.topLine = 599;
        std::copy_n("L0001", 6, viewer.state.searchString.cells.begin());
        prompts::startTextSearch(document, viewer.state.view, viewer.state.searchString,
                                 viewer.state.searchLength);
        viewer::redrawView(viewer);
    }
}
BENCHMARK(SearchWrappingTheLargestDocument);

void PackTheLargestDocument(benchmark::State& state) {
    const std::string text = largestText();
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(text.data()),
                                              text.size());
    for (auto _ : state) {
        const auto imported = image::importText(bytes, {});
        benchmark::DoNotOptimize(image::buildImage(imported->text, {}));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(PackTheLargestDocument);

}  // namespace

BENCHMARK_MAIN();
