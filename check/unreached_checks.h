// What no reader ever reaches, from the record of a document's run: key locks never released,
// waits never met and labels the view never comes to.
#pragma once

#include "check/finding.h"
#include "check/run_record.h"

namespace selfdoc::check {

// Only for a complete record: past the budget nothing can be said to be never reached.
Findings checkUnreached(const image::DocumentImage& document, const RunRecord& record);

}  // namespace selfdoc::check
