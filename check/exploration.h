// The checks that run the document: the viewer on the emulated machine, started and then
// given, on every screen it reaches, each key a reader moves with (PgDn, PgUp, Home, End,
// F1 to F10), within a fixed budget. They report the loops the viewer had to stop, key locks
// never released, and the waits and labels no reader ever reaches.
#pragma once

#include <cstdint>

#include "check/finding.h"
#include "check/probe_machine.h"
#include "check/run_record.h"
#include "image/document_image.h"

namespace selfdoc::check {

// Every limit of the run. A run cut at one is told by a note that says where; the findings of
// what is never reached are then left out, since the screens past the cut were not seen.
struct ExplorationLimits {
    int screens = 1500;                    // screens followed
    std::uint64_t calls = 400'000'000;     // machine calls of all probes together
    std::uint64_t probeCalls = 4'000'000;  // machine calls of one key's run
    int answeredWaits = 256;               // "~/W" waits answered in one key's run
};

Findings exploreDocument(const image::DocumentImage& document,
                         const ExplorationLimits& limits = {});

// The screens the run reaches, the first first, with the keys between them; and the budget
// of each probe, which a replay of the same keys needs to reach the same screens. A document
// without lines reaches none.
RunRecord exploreRun(const image::DocumentImage& document, const ExplorationLimits& limits = {});
ProbeBudget explorationBudget(const ExplorationLimits& limits = {});

}  // namespace selfdoc::check
