// Running the document screen by screen with the probe keys, and the loops and locks met.
#include "check/exploration.h"

#include <deque>
#include <map>
#include <set>
#include <string_view>

#include "check/line_walk.h"
#include "check/probe_machine.h"
#include "check/run_record.h"
#include "check/unreached_checks.h"
#include "markup/embedded_command.h"
#include "platform/scan_codes.h"
#include "viewer/viewer.h"

namespace selfdoc::check {
namespace {

using state::ViewerState;

// A reader may stop a scroll that runs by itself at any time: the probe lets it run about a
// screen's worth of lines at its first speed (8 ticks a line), so every screen on the way is
// one a key may stop at, and the stop gives the next screen to follow.
constexpr std::uint32_t autoScrollTicks = 8 * 24 + 16;

struct ReaderKey {
    platform::Key key;
    std::string_view name;
};

std::vector<ReaderKey> readerKeys() {
    namespace scan = platform::scan;
    std::vector<ReaderKey> keys{{{0, scan::pageDown}, "PgDn"},
                                {{0, scan::pageUp}, "PgUp"},
                                {{0, scan::home}, "Home"},
                                {{0, scan::end}, "End"}};
    constexpr std::string_view functionKeys[] = {"F1", "F2", "F3", "F4", "F5",
                                                 "F6", "F7", "F8", "F9", "F10"};
    for (int number = 1; number <= 10; ++number) {
        const auto code =
            static_cast<std::uint8_t>(number == 10 ? scan::f10 : scan::f1 + number - 1);
        keys.push_back({{0, code}, functionKeys[number - 1]});
    }
    return keys;
}

// What makes two screens the same for everything a later key can do.
std::string screenKey(const ViewerState& state) {
    std::string key;
    const auto add = [&key](const auto& value) {
        key.append(reinterpret_cast<const char*>(&value), sizeof value);
    };
    add(state.view.topLine);
    add(state.view.columnOffset);
    add(state.textAttribute);
    add(state.flags.textHidden);
    add(state.flags.keysRestricted);
    add(state.flags.autoScrollRequest);
    add(state.screenMode.directVideo);
    add(state.headerLine);
    add(state.statusLine);
    add(state.searchString.capacity);
    add(state.searchString.cells);
    add(state.searchLength);
    return key;
}

enum class ProbeEnd { Screen, Ended, Stopped };

struct ProbeResult {
    ProbeEnd end = ProbeEnd::Stopped;
    bool loopStopped = false;
};

class Explorer {
  public:
    Explorer(const image::DocumentImage& document, const ExplorationLimits& limits)
        : document_(document), limits_(limits), viewer_(machine_, document) {
        budget_.autoScrollTicks = autoScrollTicks;
        machine_.onWaitAnswered = [this](platform::CursorPosition cursor) {
            const state::ViewState& view = viewer_.state.view;
            record_.waitsReached.insert(
                {view.topLine, view.columnOffset, cursor.row, cursor.column});
        };
        machine_.onWindowBlanked = [this] {
            record_.viewsDrawn.insert(
                {viewer_.state.view.topLine, viewer_.state.view.columnOffset});
        };
    }

    Findings run();

  private:
    ProbeResult probe(const ViewerState* from, std::optional<platform::Key> key);
    int screenFor(const ViewerState& state);
    void reportLoop(const state::ViewState& view, std::string_view how);
    void report(int line, std::size_t column, std::string message, std::string name);

    const image::DocumentImage& document_;
    ExplorationLimits limits_;
    ProbeMachine machine_;
    viewer::Viewer viewer_;
    ProbeBudget budget_;
    RunRecord record_;
    std::map<std::string, int> known_;
    std::set<std::pair<int, std::size_t>> reportedLoops_;
    Findings findings_;
};

ProbeResult Explorer::probe(const ViewerState* from, std::optional<platform::Key> key) {
    machine_.startProbe(key, budget_);
    if (from != nullptr) {
        viewer_.state = *from;
    }
    const std::uint32_t before = viewer_.state.cycleGuard.suppressedDrawings;
    ProbeResult result;
    try {
        if (from == nullptr) {
            viewer::runViewer(viewer_);
        } else {
            viewer::runMainLoop(viewer_);
        }
        result.end = ProbeEnd::Ended;
    } catch (const ScreenReached&) {
        result.end = ProbeEnd::Screen;
    } catch (const ProbeStopped&) {
        result.end = machine_.waitsRanOut() ? ProbeEnd::Ended : ProbeEnd::Stopped;
    }
    result.loopStopped = viewer_.state.cycleGuard.suppressedDrawings != before;
    return result;
}

int Explorer::screenFor(const ViewerState& state) {
    const std::string key = screenKey(state);
    if (const auto found = known_.find(key); found != known_.end()) {
        return found->second;
    }
    if (static_cast<int>(record_.screens.size()) >= limits_.screens) {
        record_.complete = false;
        return -1;
    }
    const int index = static_cast<int>(record_.screens.size());
    record_.screens.push_back({state, {}, false});
    known_.emplace(key, index);
    return index;
}

void Explorer::report(int line, std::size_t column, std::string message, std::string name) {
    findings_.push_back({Severity::Warning, line + 1, static_cast<int>(column) + 1,
                         std::move(message), std::move(name)});
}

// The loop is laid to the first command on the screen it ended on that hands control on or
// leaves a request: one of those brought the screen back.
void Explorer::reportLoop(const state::ViewState& view, std::string_view how) {
    const std::span<const std::uint8_t> text(document_.text);
    for (const ScreenCode& code : commandsOnScreen(document_, view)) {
        if (!markup::handsControlOn(code.token.value)) {
            continue;
        }
        if (reportedLoops_.insert({code.line, code.position}).second) {
            report(code.line, code.position - code.lineStart,
                   "the viewer has to stop a loop here: \"" + codeText(text, code.token) +
                       "\" brings back a screen it has already drawn, and is then not obeyed "
                       "until the reader presses a key (" +
                       std::string(how) + ")",
                   "cycle-stopped");
        }
        return;
    }
    if (reportedLoops_.insert({view.topLine, 0}).second) {
        report(
            view.topLine, 0,
            "the viewer has to stop a loop on the screen from this line (" + std::string(how) + ")",
            "cycle-stopped");
    }
}

Findings Explorer::run() {
    const ProbeResult start = probe(nullptr, std::nullopt);
    if (start.loopStopped) {
        reportLoop(viewer_.state.view, "at the start");
    }
    std::deque<int> toVisit;
    if (start.end == ProbeEnd::Screen) {
        toVisit.push_back(screenFor(viewer_.state));
    } else if (start.end == ProbeEnd::Stopped) {
        record_.complete = false;
    }
    const std::vector<ReaderKey> keys = readerKeys();
    while (!toVisit.empty() && record_.complete) {
        const int index = toVisit.front();
        toVisit.pop_front();
        const ViewerState from = record_.screens[static_cast<std::size_t>(index)].state;
        for (const ReaderKey& key : keys) {
            if (machine_.totalCalls() > limits_.calls) {
                record_.complete = false;
                break;
            }
            const ProbeResult result = probe(&from, key.key);
            if (result.loopStopped) {
                reportLoop(viewer_.state.view, std::string(key.name) + " from the screen at line " +
                                                   std::to_string(from.view.topLine + 1));
            }
            if (result.end == ProbeEnd::Stopped) {
                record_.screens[static_cast<std::size_t>(index)].leadsSomewhereUnknown = true;
            }
            if (result.end != ProbeEnd::Screen) {
                continue;
            }
            const std::size_t before = record_.screens.size();
            const int next = screenFor(viewer_.state);
            if (next < 0) {
                record_.screens[static_cast<std::size_t>(index)].leadsSomewhereUnknown = true;
                continue;
            }
            record_.screens[static_cast<std::size_t>(index)].next.push_back(next);
            if (record_.screens.size() > before) {
                toVisit.push_back(next);
            }
        }
    }
    if (!record_.complete) {
        findings_.push_back({Severity::Note, 0, 0,
                             "the run of the document was followed for " +
                                 std::to_string(record_.screens.size()) +
                                 " screens and no further: waits, labels and key locks past "
                                 "them were not looked at",
                             "exploration-budget"});
        return findings_;
    }
    const Findings unreached = checkUnreached(document_, record_);
    findings_.insert(findings_.end(), unreached.begin(), unreached.end());
    return findings_;
}

}  // namespace

Findings exploreDocument(const image::DocumentImage& document, const ExplorationLimits& limits) {
    if (document.lineCount() <= 0) {
        return {};
    }
    Explorer explorer(document, limits);
    return explorer.run();
}

}  // namespace selfdoc::check
