#include "check/exploration.h"

#include <deque>
#include <map>
#include <set>
#include <string_view>
#include <tuple>

#include "check/label_checks.h"
#include "check/line_walk.h"
#include "check/probe_machine.h"
#include "platform/scan_codes.h"
#include "viewer/viewer.h"

namespace selfdoc::check {
namespace {

using viewer::ViewerState;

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

struct Screen {
    ViewerState state;
    std::vector<int> next;  // the screens its keys lead to
    bool leadsSomewhereUnknown = false;
};

enum class ProbeEnd { Screen, Ended, Stopped };

struct ProbeResult {
    ProbeEnd end = ProbeEnd::Stopped;
    bool loopStopped = false;
};

// A read code of a screen: its line and where it stands.
struct ScreenCode {
    int line = 0;
    std::size_t position = 0;
    std::size_t lineStart = 0;
    int column = 0;  // the drawn column
    markup::Token token;
};

// The commands of the rows a screen shows that the drawing reads, row by row.
std::vector<ScreenCode> commandsOnScreen(const image::DocumentImage& document,
                                         const viewer::ViewState& view, int rows = 23) {
    std::vector<ScreenCode> codes;
    const std::span<const std::uint8_t> text(document.text);
    const auto skip = static_cast<std::uint16_t>(view.columnOffset);
    for (int row = 1; row <= rows; ++row) {
        const int line = view.topLine + row - 1;
        if (line < 0 || line >= document.lineCount()) {
            continue;
        }
        const std::size_t start = document.lineStart(line);
        if (start + skip >= document.lineStart(line + 1) - 1) {
            continue;  // the line ends among the skipped bytes
        }
        for (const WalkedToken& walked : walkLine(text, start + skip).tokens) {
            if (walked.read && walked.token.kind == markup::TokenKind::Command) {
                codes.push_back({line, walked.token.begin, start, walked.column, walked.token});
            }
        }
    }
    return codes;
}

class Explorer {
  public:
    Explorer(const image::DocumentImage& document, const ExplorationLimits& limits)
        : document_(document), limits_(limits), viewer_(machine_, document) {
        budget_.autoScrollTicks = autoScrollTicks;
        machine_.onWaitAnswered = [this](platform::CursorPosition cursor) {
            const viewer::ViewState& view = viewer_.state.view;
            waitsReached_.insert({view.topLine, view.columnOffset, cursor.row, cursor.column});
        };
        machine_.onWindowBlanked = [this] {
            viewsDrawn_.insert({viewer_.state.view.topLine, viewer_.state.view.columnOffset});
        };
    }

    Findings run();

  private:
    // Where a wait stood: the view, and the row and column of the drawing.
    using WaitReached = std::tuple<std::int16_t, std::int16_t, int, int>;

    ProbeResult probe(const ViewerState* from, std::optional<platform::Key> key);
    int screenFor(const ViewerState& state);
    void reportLoop(const viewer::ViewState& view, std::string_view how);
    void reportLocks();
    void reportWaits();
    void reportLabels();
    void report(int line, std::size_t column, std::string message, std::string name);

    const image::DocumentImage& document_;
    ExplorationLimits limits_;
    ProbeMachine machine_;
    viewer::Viewer viewer_;
    ProbeBudget budget_;
    std::vector<Screen> screens_;
    std::map<std::string, int> known_;
    std::set<WaitReached> waitsReached_;
    std::set<std::pair<int, int>> viewsDrawn_;  // every view a full redraw began to draw
    bool complete_ = true;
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
    if (static_cast<int>(screens_.size()) >= limits_.screens) {
        complete_ = false;
        return -1;
    }
    const int index = static_cast<int>(screens_.size());
    screens_.push_back({state, {}, false});
    known_.emplace(key, index);
    return index;
}

void Explorer::report(int line, std::size_t column, std::string message, std::string name) {
    findings_.push_back({Severity::Warning, line + 1, static_cast<int>(column) + 1,
                         std::move(message), std::move(name)});
}

// The loop is laid to the first command on the screen it ended on that hands control on or
// leaves a request: one of those brought the screen back.
void Explorer::reportLoop(const viewer::ViewState& view, std::string_view how) {
    constexpr std::string_view transfers = "UDTX{QSBZ0123456789";
    const std::span<const std::uint8_t> text(document_.text);
    for (const ScreenCode& code : commandsOnScreen(document_, view)) {
        if (transfers.find(static_cast<char>(code.token.value)) == std::string_view::npos) {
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
        complete_ = false;
    }
    const std::vector<ReaderKey> keys = readerKeys();
    while (!toVisit.empty() && complete_) {
        const int index = toVisit.front();
        toVisit.pop_front();
        const ViewerState from = screens_[static_cast<std::size_t>(index)].state;
        for (const ReaderKey& key : keys) {
            if (machine_.totalCalls() > limits_.calls) {
                complete_ = false;
                break;
            }
            const ProbeResult result = probe(&from, key.key);
            if (result.loopStopped) {
                reportLoop(viewer_.state.view, std::string(key.name) + " from the screen at line " +
                                                   std::to_string(from.view.topLine + 1));
            }
            if (result.end == ProbeEnd::Stopped) {
                screens_[static_cast<std::size_t>(index)].leadsSomewhereUnknown = true;
            }
            if (result.end != ProbeEnd::Screen) {
                continue;
            }
            const std::size_t before = screens_.size();
            const int next = screenFor(viewer_.state);
            if (next < 0) {
                screens_[static_cast<std::size_t>(index)].leadsSomewhereUnknown = true;
                continue;
            }
            screens_[static_cast<std::size_t>(index)].next.push_back(next);
            if (screens_.size() > before) {
                toVisit.push_back(next);
            }
        }
    }
    if (!complete_) {
        findings_.push_back({Severity::Note, 0, 0,
                             "the run of the document was followed for " +
                                 std::to_string(screens_.size()) +
                                 " screens and no further: waits, labels and key locks past "
                                 "them were not looked at",
                             "exploration-budget"});
        return findings_;
    }
    reportLocks();
    reportWaits();
    reportLabels();
    return findings_;
}

// A locked screen from which no key leads to a free one, as far as the keys were followed.
void Explorer::reportLocks() {
    std::vector<bool> canFree(screens_.size(), false);
    for (bool changed = true; changed;) {
        changed = false;
        for (std::size_t i = 0; i < screens_.size(); ++i) {
            if (canFree[i]) {
                continue;
            }
            bool frees =
                screens_[i].state.flags.keysRestricted == 0 || screens_[i].leadsSomewhereUnknown;
            for (const int next : screens_[i].next) {
                frees = frees || canFree[static_cast<std::size_t>(next)];
            }
            if (frees) {
                canFree[i] = changed = true;
            }
        }
    }
    std::set<std::pair<int, std::size_t>> reported;
    for (std::size_t i = 0; i < screens_.size(); ++i) {
        if (canFree[i]) {
            continue;
        }
        const viewer::ViewState& view = screens_[i].state.view;
        int line = view.topLine;
        std::size_t column = 0;
        for (const ScreenCode& code : commandsOnScreen(document_, view)) {
            if (code.token.value == 'P') {
                line = code.line;
                column = code.position - code.lineStart;
            }
        }
        if (reported.insert({line, column}).second) {
            report(line, column,
                   "the keys are locked (\"~/P\") and no screen the reader can reach from here "
                   "frees them again (\"~/R\"): only F1 to F10 and Esc work",
                   "lock-never-released");
        }
    }
}

void Explorer::reportWaits() {
    const std::span<const std::uint8_t> text(document_.text);
    std::set<std::size_t> reached;
    for (const auto& [topLine, columnOffset, row, column] : waitsReached_) {
        const viewer::ViewState rowView{static_cast<std::int16_t>(topLine + row - 1), columnOffset};
        for (const ScreenCode& code : commandsOnScreen(document_, rowView, 1)) {
            if (code.token.value == 'W' && code.column == column) {
                reached.insert(code.position);
            }
        }
    }
    for (int line = 0; line < document_.lineCount(); ++line) {
        const std::size_t start = document_.lineStart(line);
        for (const WalkedToken& walked : walkLine(text, start).tokens) {
            const markup::Token& token = walked.token;
            if (walked.read && token.kind == markup::TokenKind::Command && token.value == 'W' &&
                !reached.contains(token.begin)) {
                report(line, token.begin - start,
                       "this \"~/W\" is never reached: no screen that PgDn, PgUp, Home, End or F1 "
                       "to F10 lead to from the start draws it",
                       "wait-never-reached");
            }
        }
    }
}

void Explorer::reportLabels() {
    for (const LabelMarker& marker : listLabels(document_)) {
        if (marker.functionKey == 0 ||
            viewsDrawn_.contains({marker.line, static_cast<int>(marker.offset)})) {
            continue;
        }
        report(marker.line, marker.offset,
               "the label \"" + std::string(1, static_cast<char>(marker.label)) +
                   "\" here is never reached from the start: no key or command brings the view "
                   "to it",
               "label-never-reached");
    }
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
