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
#include "prompts/search.h"
#include "viewer/viewer.h"

namespace selfdoc::check {
namespace {

using state::ViewerState;

// A reader may stop a scroll that runs by itself at any time: the probe lets it run about a
// screen's worth of lines at its first speed (8 ticks a line), so every screen on the way is
// one a key may stop at, and the stop gives the next screen to follow.
constexpr std::uint32_t autoScrollTicks = 8 * 24 + 16;

// The name is a view of a string literal, so copies of a ReaderKey need no storage of their own.
struct ReaderKey {
    platform::Key key;
    std::string_view name;
};

// The order of this list is the order in which each screen's keys are tried, and so decides which
// key is named when several lead into the same loop.
std::vector<ReaderKey> readerKeys() {
    namespace scan = platform::scan;
    std::vector<ReaderKey> keys{{{0, scan::pageDown}, "PgDn"},
                                {{0, scan::pageUp}, "PgUp"},
                                {{0, scan::home}, "Home"},
                                {{0, scan::end}, "End"}};
    constexpr std::string_view functionKeys[] = {"F1", "F2", "F3", "F4", "F5",
                                                 "F6", "F7", "F8", "F9", "F10"};
    for (int number = 1; number <= 10; ++number) {
        // F1 to F9 are counted up from scan::f1, so F3 is f1 + 2, while F10 takes its own
        // constant. The names are indexed from 0, hence number - 1 below.
        const auto code =
            static_cast<std::uint8_t>(number == 10 ? scan::f10 : scan::f1 + number - 1);
        keys.push_back({{0, code}, functionKeys[number - 1]});
    }
    return keys;
}

// What makes two screens the same for everything a later key can do.
std::string screenKey(const ViewerState& state) {
    // The raw bytes of the values are joined without separators, which is unambiguous because each
    // value has a fixed size. A state field that can change what a later key does must be added
    // here; otherwise two different screens count as one and the second is never followed.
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

// Screen means the probe came to a screen to follow further. Ended means the viewer returned or
// the allowed waits ran out. Stopped means the probe was broken off for another reason, so where
// the key leads is unknown.
enum class ProbeEnd { Screen, Ended, Stopped };

// loopStopped is independent of end: a probe may have had a loop suppressed and still reach a
// screen.
struct ProbeResult {
    ProbeEnd end = ProbeEnd::Stopped;
    bool loopStopped = false;
};

// Walks the screens breadth first: it takes a screen from the queue, replays its state once for
// each reader key, and queues the screens not met before. One machine and one viewer serve all
// probes. The callbacks capture this, so an Explorer must stay where it was built.
class Explorer {
  public:
    Explorer(const image::DocumentImage& document, const ExplorationLimits& limits)
        : document_(document), limits_(limits), labels_(document), viewer_(machine_, document) {
        viewer_.labels = &labels_;
        budget_ = explorationBudget(limits);
        machine_.onWaitAnswered = [this](platform::CursorPosition cursor) {
            const state::ViewState& view = viewer_.state.view;
            record_.waitsReached.insert(
                {view.topLine, view.columnOffset, cursor.row, cursor.column});
        };
        // Each blanked window marks a full redraw. The view goes into the record for the whole run
        // and also into probeViews_, which traceLock searches backwards for the command that
        // locked the keys.
        machine_.onWindowBlanked = [this] {
            const state::ViewState& view = viewer_.state.view;
            record_.viewsDrawn.insert({view.topLine, view.columnOffset});
            probeViews_.push_back(view);
        };
    }

    Findings run();
    const RunRecord& record() const { return record_; }

  private:
    ProbeResult probe(const ViewerState* from, std::optional<platform::Key> key);
    void followKeys(int index, const std::vector<ReaderKey>& keys);
    int screenFor(const ViewerState& state);
    void traceLock(int index, const ViewerState* from, int fromIndex);
    void reportLoop(const state::ViewState& view, std::string_view how);
    void report(int line, std::size_t column, std::string message, std::string name);
    void cutAt(const state::ViewState& view, std::string what);

    // Held by reference, so the document has to outlive the Explorer.
    const image::DocumentImage& document_;
    ExplorationLimits limits_;
    // Every screen's F1 to F10 would walk the whole text for their labels: the viewer looks
    // them up here instead, with the same answers.
    prompts::LabelIndex labels_;
    // The viewer is constructed from the machine, so machine_ has to stay declared before viewer_.
    ProbeMachine machine_;
    viewer::Viewer viewer_;
    ProbeBudget budget_;
    RunRecord record_;
    // From a screen's screenKey to its index in record_.screens; the two grow together in
    // screenFor.
    std::map<std::string, int> known_;
    // Places already reported, so a loop that many keys run into gives one finding.
    std::set<std::pair<int, std::size_t>> reportedLoops_;
    std::vector<state::ViewState> probeViews_;  // the full redraws of the probe running
    // Indexes into record_.screens. A screen is queued only when it is first added, so its keys
    // are tried once at most.
    std::deque<int> toVisit_;
    std::optional<Finding> firstCut_;
    int cuts_ = 0;
    Findings findings_;
};

// Runs the viewer until it reaches a screen, ends or is stopped. A null from means a start from
// scratch through runViewer; otherwise the saved state is put back and the main loop takes the
// key. The exceptions leave viewer_.state as it stood, and the callers read the reached screen
// from there, so it must be used before the next probe.
ProbeResult Explorer::probe(const ViewerState* from, std::optional<platform::Key> key) {
    machine_.startProbe(key, budget_);
    probeViews_.clear();
    if (from != nullptr) {
        viewer_.state = *from;
    }
    // Read after the state is put back, because the restored state brings its own count along. Any
    // difference afterwards comes from this probe.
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
        // Running out of answered waits counts as an end, so followKeys reports no cut for it and
        // adds no screen.
        result.end = machine_.waitsRanOut() ? ProbeEnd::Ended : ProbeEnd::Stopped;
    }
    result.loopStopped = viewer_.state.cycleGuard.suppressedDrawings != before;
    return result;
}

// Returns the index of the screen with this state, adding it if it is new, or -1 when the limit
// leaves no room. The lookup comes before the limit, so known screens are still found in a full
// record.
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
    record_.screens.push_back({state, {}, false, {}, {}, {}});
    known_.emplace(key, index);
    return index;
}

// Takes line and column counted from 0 and stores them from 1.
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
        // The offset in the text identifies the command, while the finding shows the column within
        // its line.
        if (reportedLoops_.insert({code.line, code.position}).second) {
            report(code.line, code.position - code.lineStart,
                   "the viewer has to stop a loop here: \"" + codeText(text, code.token) +
                       "\" brings back a screen it has already drawn, and is then not obeyed "
                       "until the reader presses a key (" +
                       std::string(how) + ")",
                   "cycle-stopped");
        }
        // Leaves even when the command was reported before. The report on the whole screen below
        // is meant only for a screen without such a command.
        return;
    }
    if (reportedLoops_.insert({view.topLine, 0}).second) {
        report(
            view.topLine, 0,
            "the viewer has to stop a loop on the screen from this line (" + std::string(how) + ")",
            "cycle-stopped");
    }
}

// The "~/P" that locked the keys is the last one on the screen that is shown, or on the last
// screen this run drew that holds one; a run that drew none kept the lock it started with.
void Explorer::traceLock(int index, const ViewerState* from, int fromIndex) {
    // The reference stays good because nothing below adds a screen to the vector.
    ReachedScreen& screen = record_.screens[static_cast<std::size_t>(index)];
    if (screen.state.flags.keysRestricted == 0) {
        return;
    }
    // Oldest redraw first and the screen now shown last, so walking it from the back meets the
    // latest view first.
    std::vector<state::ViewState> drawn = probeViews_;
    drawn.push_back(screen.state.view);
    for (auto view = drawn.rbegin(); view != drawn.rend(); ++view) {
        // A later "P" on the same view overwrites an earlier one, which leaves the last.
        std::optional<CodePlace> lock;
        for (const ScreenCode& code : commandsOnScreen(document_, *view)) {
            if (code.token.value == 'P') {
                lock = CodePlace{code.line, code.position - code.lineStart};
            }
        }
        if (lock) {
            screen.lockedBy.insert(*lock);
            return;
        }
    }
    // No lock command was drawn, so the lock is older than this key. The screen it came from is
    // noted for traceLocks to follow, except when the key led back to the same screen, which would
    // tell nothing.
    if (from != nullptr && from->flags.keysRestricted != 0 && fromIndex != index) {
        screen.lockCameFrom.push_back(fromIndex);
    }
}

// Adds an "s" for any count but one: "1 screen", "2 screens", "0 screens".
std::string counted(std::uint64_t count, std::string_view what) {
    return std::to_string(count) + " " + std::string(what) + (count == 1 ? "" : "s");
}

// The first cut is told, with how many there were.
void Explorer::cutAt(const state::ViewState& view, std::string what) {
    if (cuts_++ == 0) {
        firstCut_ = Finding{Severity::Note, view.topLine + 1, 0, std::move(what), "run-cut"};
    }
}

// Tries the keys in turn on one recorded screen and adds the edges between screens to the record.
void Explorer::followKeys(int index, const std::vector<ReaderKey>& keys) {
    // A copy, not a reference: screenFor may add to record_.screens and move its elements while
    // this state is still needed for the remaining keys.
    const ViewerState from = record_.screens[static_cast<std::size_t>(index)].state;
    const std::string screenName = "the screen at line " + std::to_string(from.view.topLine + 1);
    for (const ReaderKey& key : keys) {
        // Checked between probes only, so the total can pass the limit by what the last probe
        // used. Clearing complete also ends the loop in run.
        if (machine_.totalCalls() > limits_.calls) {
            record_.complete = false;
            cutAt(from.view, "the run was cut after " + counted(limits_.calls, "machine call") +
                                 " in all, at " + screenName);
            return;
        }
        const ProbeResult result = probe(&from, key.key);
        const std::string how = std::string(key.name) + " from " + screenName;
        if (result.loopStopped) {
            reportLoop(viewer_.state.view, how);
        }
        // Only this key's path is lost: the screen is marked as leading somewhere unknown, but
        // complete stays set and the next key is tried.
        if (result.end == ProbeEnd::Stopped) {
            record_.screens[static_cast<std::size_t>(index)].leadsSomewhereUnknown = true;
            cutAt(viewer_.state.view, "the run of " + how + " was cut after " +
                                          counted(limits_.probeCalls, "machine call") +
                                          " without a key wait, drawing the screen at line " +
                                          std::to_string(viewer_.state.view.topLine + 1));
        }
        if (result.end != ProbeEnd::Screen) {
            continue;
        }
        // Remembered so that a new screen can be told from a known one after screenFor, which
        // returns an index for both.
        const std::size_t before = record_.screens.size();
        const int next = screenFor(viewer_.state);
        if (next < 0) {
            // The record is full, yet the remaining keys are still tried, since they may lead to
            // screens already known. The loop in run stops after this screen.
            record_.screens[static_cast<std::size_t>(index)].leadsSomewhereUnknown = true;
            cutAt(viewer_.state.view, "the run was cut after " +
                                          counted(limits_.screens, "screen") + ", at the screen " +
                                          how + " leads to");
            continue;
        }
        traceLock(next, &from, index);
        // next and nextKeys are filled in step: the key at a position leads to the screen at the
        // same position. Edges to known screens are kept too.
        record_.screens[static_cast<std::size_t>(index)].next.push_back(next);
        record_.screens[static_cast<std::size_t>(index)].nextKeys.push_back(key.key);
        if (record_.screens.size() > before) {
            toVisit_.push_back(next);
        }
    }
}

// Probes the start, follows the queue until it is empty or the run is incomplete, and then adds
// what the whole record shows. If the viewer ends at the start without a screen, the queue stays
// empty but the later checks still run.
Findings Explorer::run() {
    const ProbeResult start = probe(nullptr, std::nullopt);
    if (start.loopStopped) {
        reportLoop(viewer_.state.view, "at the start");
    }
    if (start.end == ProbeEnd::Screen) {
        const int first = screenFor(viewer_.state);
        traceLock(first, nullptr, -1);
        toVisit_.push_back(first);
    } else if (start.end == ProbeEnd::Stopped) {
        record_.complete = false;
        cutAt(viewer_.state.view, "the run was cut at the start, after " +
                                      counted(limits_.probeCalls, "machine call") +
                                      " without a key wait, drawing the screen at line " +
                                      std::to_string(viewer_.state.view.topLine + 1));
    }
    const std::vector<ReaderKey> keys = readerKeys();
    while (!toVisit_.empty() && record_.complete) {
        const int index = toVisit_.front();
        toVisit_.pop_front();
        followKeys(index, keys);
    }
    if (firstCut_) {
        // With three cuts the message gains "(and 2 more cuts)".
        if (cuts_ > 1) {
            firstCut_->message += " (and " + counted(cuts_ - 1, "more cut") + ")";
        }
        firstCut_->message += record_.complete
                                  ? ": the screens past it were not followed, so no wait or "
                                    "label is called never reached"
                                  : ": waits, labels and key locks past it were not looked at";
        findings_.push_back(*firstCut_);
    }
    // With screens left unfollowed, a wait or label missing from the record may still be
    // reachable, so only the findings made on the way are returned.
    if (!record_.complete) {
        return findings_;
    }
    traceLocks(record_);
    // A single key's cut leaves complete set, so the last argument says separately whether nothing
    // at all was cut.
    const Findings unreached = checkUnreached(document_, record_, cuts_ == 0);
    findings_.insert(findings_.end(), unreached.begin(), unreached.end());
    return findings_;
}

}  // namespace

// Carries only the limits that hold for one probe. The limits on screens and on total calls span
// all probes and are kept by Explorer itself.
ProbeBudget explorationBudget(const ExplorationLimits& limits) {
    ProbeBudget budget;
    budget.calls = limits.probeCalls;
    budget.answeredWaits = limits.answeredWaits;
    budget.autoScrollTicks = autoScrollTicks;
    return budget;
}

// Makes the same run as exploreDocument but drops its findings and returns a copy of the record.
RunRecord exploreRun(const image::DocumentImage& document, const ExplorationLimits& limits) {
    if (document.lineCount() <= 0) {
        return {};
    }
    Explorer explorer(document, limits);
    explorer.run();
    return explorer.record();
}

Findings exploreDocument(const image::DocumentImage& document, const ExplorationLimits& limits) {
    if (document.lineCount() <= 0) {
        return {};
    }
    Explorer explorer(document, limits);
    return explorer.run();
}

}  // namespace selfdoc::check
