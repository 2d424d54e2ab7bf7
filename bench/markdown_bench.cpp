// Converting Markdown: a file of about 50 KB with every kind of block, as pack and
// view --watch convert it on each save; and the shapes whose work once grew with the square
// of their size: one line of 200,000 characters and 40,000 nested quotes.
#include <benchmark/benchmark.h>

#include <string>

#include "markdown/convert.h"

namespace {

// Sections of headings, reflowed paragraphs with inline spans, lists, a table and a code
// block, repeated up to the size.
std::string markdownOf(std::size_t size) {
    std::string text = "# A long document\n\nThe introduction.\n\n";
    for (int part = 1; text.size() < size; ++part) {
        const std::string n = std::to_string(part);
        text += "## Part " + n + "\n\n";
        for (int p = 0; p < 3; ++p) {
            text +=
                "A paragraph with **strong** and *emphasised* words, `code` and a "
                "[link](https://example.org/" +
                n +
                ") that goes on for long enough to be "
                "reflowed over several lines of the screen, twice over, as prose is.\n\n";
        }
        text += "- first item\n- second item\n  - nested item\n1. one\n2. two\n\n";
        text += "| Key | What it does |\n|-----|--------------|\n| F" + n + " | jumps to part " +
                n + " |\n| PgDn | the next screen |\n\n";
        text += "```\nverbatim code, line one\nverbatim code, line two\n```\n\n";
        text += "> a quote to close the part\n\n";
    }
    return text;
}

void convert(benchmark::State& state, const std::string& markdown) {
    const std::span<const std::uint8_t> bytes(
        reinterpret_cast<const std::uint8_t*>(markdown.data()), markdown.size());
    for (auto _ : state) {
        auto converted = selfdoc::markdown::convertMarkdown(bytes, {});
        benchmark::DoNotOptimize(converted);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * markdown.size()));
    state.counters["input_bytes"] = static_cast<double>(markdown.size());
}

void convertFiftyKilobytes(benchmark::State& state) {
    convert(state, markdownOf(std::size_t{50} * 1024));
}
BENCHMARK(convertFiftyKilobytes)->Unit(benchmark::kMillisecond);

void convertOneLongLine(benchmark::State& state) {
    convert(state, std::string(200'000, 'x') + "\n");
}
BENCHMARK(convertOneLongLine)->Unit(benchmark::kMillisecond);

void convertDeepQuotes(benchmark::State& state) {
    convert(state, std::string(40'000, '>') + "deep\n");
}
BENCHMARK(convertDeepQuotes)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
