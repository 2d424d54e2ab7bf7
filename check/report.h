// Findings as people and tools read them: the compilers' form "file:line:column: warning:
// message [name]" that editors jump from, the label listing, and JSON.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "check/finding.h"
#include "check/label_checks.h"

namespace selfdoc::check {

struct FileReport {
    std::string file;
    Findings findings;
    std::vector<LabelMarker> labels;
};

// One line per finding.
void writeFindings(std::ostream& out, const FileReport& report);
// One line per label marker, in the order the keys reach them.
void writeLabels(std::ostream& out, const FileReport& report);
// All files as one JSON object: {"files": [{"file", "findings", "labels"}]}.
void writeJson(std::ostream& out, const std::vector<FileReport>& reports, bool withLabels);

std::string severityName(Severity severity);

}  // namespace selfdoc::check
