// The findings of what the run never reached.
#include "check/unreached_checks.h"

#include "check/label_checks.h"
#include "check/line_walk.h"

namespace selfdoc::check {
namespace {

void report(Findings& findings, int line, std::size_t column, std::string message,
            std::string name) {
    findings.push_back({Severity::Warning, line + 1, static_cast<int>(column) + 1,
                        std::move(message), std::move(name)});
}

// A locked screen from which no key leads to a free one, as far as the keys were followed.
void reportLocks(const RunRecord& record, Findings& findings) {
    std::vector<bool> canFree(record.screens.size(), false);
    for (bool changed = true; changed;) {
        changed = false;
        for (std::size_t i = 0; i < record.screens.size(); ++i) {
            if (canFree[i]) {
                continue;
            }
            bool frees = record.screens[i].state.flags.keysRestricted == 0 ||
                         record.screens[i].leadsSomewhereUnknown;
            for (const int next : record.screens[i].next) {
                frees = frees || canFree[static_cast<std::size_t>(next)];
            }
            if (frees) {
                canFree[i] = changed = true;
            }
        }
    }
    std::set<CodePlace> reported;
    for (std::size_t i = 0; i < record.screens.size(); ++i) {
        if (canFree[i]) {
            continue;
        }
        std::set<CodePlace> locks = record.screens[i].lockedBy;
        if (locks.empty()) {
            locks.insert({record.screens[i].state.view.topLine, 0});
        }
        for (const auto& [line, column] : locks) {
            if (reported.insert({line, column}).second) {
                report(findings, line, column,
                       "the keys are locked (\"~/P\") and no screen the reader can reach from "
                       "here frees them again (\"~/R\"): only F1 to F10 and Esc work",
                       "lock-never-released");
            }
        }
    }
}

void reportWaits(const image::DocumentImage& document, const RunRecord& record,
                 Findings& findings) {
    const std::span<const std::uint8_t> text(document.text);
    std::set<std::size_t> reached;
    for (const auto& [topLine, columnOffset, row, column] : record.waitsReached) {
        const state::ViewState rowView{static_cast<std::int16_t>(topLine + row - 1), columnOffset};
        for (const ScreenCode& code : commandsOnScreen(document, rowView, 1)) {
            if (code.token.value == 'W' && code.column == column) {
                reached.insert(code.position);
            }
        }
    }
    for (int line = 0; line < document.lineCount(); ++line) {
        const std::size_t start = document.lineStart(line);
        for (const WalkedToken& walked : walkLine(text, start).tokens) {
            const image::Token& token = walked.token;
            if (walked.read && token.kind == image::TokenKind::Command && token.value == 'W' &&
                !reached.contains(token.begin)) {
                report(findings, line, token.begin - start,
                       "this \"~/W\" is never reached: no screen that PgDn, PgUp, Home, End or F1 "
                       "to F10 lead to from the start draws it",
                       "wait-never-reached");
            }
        }
    }
}

void reportLabels(const image::DocumentImage& document, const RunRecord& record,
                  Findings& findings) {
    for (const LabelMarker& marker : listLabels(document)) {
        if (marker.functionKey == 0 ||
            record.viewsDrawn.contains({marker.line, static_cast<int>(marker.offset)})) {
            continue;
        }
        report(findings, marker.line, marker.offset,
               "the label \"" + std::string(1, static_cast<char>(marker.label)) +
                   "\" here is never reached from the start: no key or command brings the view "
                   "to it",
               "label-never-reached");
    }
}

}  // namespace

Findings checkUnreached(const image::DocumentImage& document, const RunRecord& record,
                        bool everyRunFollowed) {
    Findings findings;
    reportLocks(record, findings);
    if (everyRunFollowed) {
        reportWaits(document, record, findings);
        reportLabels(document, record, findings);
    }
    return findings;
}

}  // namespace selfdoc::check
