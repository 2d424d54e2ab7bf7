// Running the document for an export.
#include "export/screens.h"

#include <array>
#include <map>
#include <set>
#include <stdexcept>

#include "check/exploration.h"
#include "export/screen_walk.h"
#include "platform/scan_codes.h"
#include "viewer/viewer.h"

namespace selfdoc::exporting {
// Runs a document through the viewer and gives back the screens it shows, by two routes. One plays
// the script on a ShowMachine: without a sink the last screen is the result, with one the screens
// go out as the run proceeds and only its end is returned. The other walks from screen to screen
// by single keys with a ScreenWalker, either along the graph the checks' exploration found, put
// into reading order first, or by PgDn alone. The options built here turn commands off, and
// recordings always use them.
viewer::ViewerOptions exportViewerOptions() {
    viewer::ViewerOptions options;
    options.commands.allowed = false;
    options.commands.howToAllow = "selfdoc export runs no commands.";
    return options;
}

namespace {

struct Run {
    platform::CellScreen last;
    ShowEnd end;
};

// sink: where a recording's screens go; none for a still picture.
Result<Run> runShow(const image::DocumentImage& document, const RunSettings& settings,
                    FrameSink* sink, const viewer::ViewerOptions& options) {
    const bool stillPicture = sink == nullptr;
    ShowSettings show;
    show.keys = settings.keys;
    show.waitAnswer = settings.waitAnswerTicks;
    show.lastTick = settings.lastTick;
    show.stillPicture = stillPicture;
    // Only a still picture may stop at a document's wait; in a recording stopAtWaits has no effect
    // and the wait is answered.
    show.endAtDocumentWaits = stillPicture && settings.stopAtWaits;
    ShowMachine machine(show, sink);
    viewer::Viewer viewer(machine, document, options);
    try {
        // ShowEnded is the normal way out and is caught on its own, so that finish() still runs
        // after it, inside the outer try: handing over the last frame can itself throw
        // ShowAbandoned.
        try {
            viewer::runViewer(viewer);
        } catch (const ShowEnded&) {
        }
        const Frame& last = machine.finish();
        // The frame belongs to the machine, so its screen is copied before the machine goes. After
        // a quiet end the clock has been set back to the last change, and that is the end tick
        // reported.
        return Run{last.screen, {machine.clock(), machine.reachedLastTick()}};
    } catch (const ShowAbandoned&) {
        return fail("the recording could not be written");
    } catch (const std::runtime_error& error) {
        return fail(std::string(error.what()));
    }
}

// A screen's edges by key: where each key the checks pressed there leads.
using Edges = std::map<std::uint8_t, int>;

std::vector<Edges> edgesOf(const check::RunRecord& record) {
    std::vector<Edges> edges(record.screens.size());
    for (std::size_t index = 0; index < record.screens.size(); ++index) {
        const check::ReachedScreen& screen = record.screens[index];
        // Targets and keys are parallel lists, read only as far as the shorter one; of two edges
        // with the same scan code, emplace keeps the first.
        for (std::size_t edge = 0; edge < screen.next.size() && edge < screen.nextKeys.size();
             ++edge) {
            edges[index].emplace(screen.nextKeys[edge].scanCode, screen.next[edge]);
        }
    }
    return edges;
}

struct Step {
    int screen = 0;
    int from = -1;  // its place in the order, -1 for the first screen
    std::uint8_t scanCode = 0;
};

// The keys that open a new line of reading, after PgDn: the labels, then the rest.
std::vector<std::uint8_t> branchKeys() {
    namespace scan = platform::scan;
    std::vector<std::uint8_t> keys;
    for (int number = 1; number <= 10; ++number) {
        keys.push_back(static_cast<std::uint8_t>(number == 10 ? scan::f10 : scan::f1 + number - 1));
    }
    keys.insert(keys.end(), {scan::pageUp, scan::home, scan::end});
    return keys;
}

std::vector<Step> readingOrder(const check::RunRecord& record) {
    const std::vector<Edges> edges = edgesOf(record);
    std::vector<bool> placed(record.screens.size(), false);
    std::vector<Step> order;
    // Places a screen and goes on by PgDn until there is no such edge or the screen is already
    // placed, which also ends a cycle.
    const auto follow = [&](Step step) {
        while (!placed[static_cast<std::size_t>(step.screen)]) {
            placed[static_cast<std::size_t>(step.screen)] = true;
            order.push_back(step);
            const Edges& out = edges[static_cast<std::size_t>(step.screen)];
            const auto next = out.find(platform::scan::pageDown);
            if (next == out.end()) {
                return;
            }
            // The screen just pushed is the parent, so a step's from is always smaller than its
            // own place.
            step = {next->second, static_cast<int>(order.size()) - 1, platform::scan::pageDown};
        }
    };
    if (record.screens.empty()) {
        return order;
    }
    follow({0, -1, 0});
    const std::vector<std::uint8_t> keys = branchKeys();
    // The order grows while it is read, hence the index instead of an iterator. With PgDn leading
    // 0 to 1 to 2, F1 leading 0 to 3 and PgDn 3 to 1, the order is 0, 1, 2, 3, and 3 has from 0.
    for (std::size_t at = 0; at < order.size(); ++at) {
        for (const std::uint8_t key : keys) {
            const Edges& out = edges[static_cast<std::size_t>(order[at].screen)];
            if (const auto next = out.find(key); next != out.end()) {
                follow({next->second, static_cast<int>(at), key});
            }
        }
    }
    return order;
}

}  // namespace

Result<platform::CellScreen> stillScreen(const image::DocumentImage& document,
                                         const RunSettings& settings,
                                         const viewer::ViewerOptions& options) {
    const auto run = runShow(document, settings, nullptr, options);
    if (!run) {
        return fail(run.error());
    }
    return run->last;
}

Result<ShowEnd> recordShow(const image::DocumentImage& document, const RunSettings& settings,
                           FrameSink& sink) {
    const auto run = runShow(document, settings, &sink, exportViewerOptions());
    if (!run) {
        return fail(run.error());
    }
    return run->end;
}

std::vector<platform::CellScreen> everyScreen(const image::DocumentImage& document) {
    const check::RunRecord record = check::exploreRun(document);
    const std::vector<Step> order = readingOrder(record);
    ScreenWalker walker(document);
    std::vector<std::optional<WalkedScreen>> walked;
    std::vector<platform::CellScreen> screens;
    for (const Step& step : order) {
        std::optional<WalkedScreen> screen;
        if (step.from < 0) {
            // A parent that could not be shown leaves this screen empty too, and so everything
            // reached through it.
            screen = walker.start();
        } else if (const auto& from = walked[static_cast<std::size_t>(step.from)]) {
            screen = walker.press(*from, platform::Key{0, step.scanCode});
        }
        if (screen) {
            screens.push_back(screen->screen);
        }
        // Pushed even when empty: from indexes this list by place in the order.
        walked.push_back(screen);
    }
    return screens;
}

std::vector<platform::CellScreen> pageScreens(const image::DocumentImage& document) {
    ScreenWalker walker(document);
    std::vector<platform::CellScreen> screens;
    std::set<std::pair<int, int>> viewsShown;
    std::optional<WalkedScreen> screen = walker.start();
    const auto most = static_cast<std::size_t>(check::ExplorationLimits{}.screens);
    // A view shown before ends the pages: PgDn has reached the end, or led back.
    while (
        screen && screens.size() < most &&
        viewsShown.insert({screen->state.view.topLine, screen->state.view.columnOffset}).second) {
        screens.push_back(screen->screen);
        screen = walker.press(*screen, {0, platform::scan::pageDown});
    }
    return screens;
}

}  // namespace selfdoc::exporting
