// What no reader ever reaches, from the record of a document's run: key locks never released,
// waits never met and labels the view never comes to.
#pragma once

#include "check/finding.h"
#include "check/run_record.h"

namespace selfdoc::check {

// Only for a complete record: past the budget nothing can be said to be never reached. When a
// key's run was cut, the screens it led to are unknown: waits and labels are then left out,
// and a lock counts as freed by them.
Findings checkUnreached(const image::DocumentImage& document, const RunRecord& record,
                        bool everyRunFollowed);

}  // namespace selfdoc::check
