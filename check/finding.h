// What the author's checks report: one finding names a place in the document, how grave it
// is, what the viewer will really do there, and the check's short name.
#pragma once

#include <string>
#include <vector>

namespace selfdoc::check {

enum class Severity { Note, Warning, Error };

struct Finding {
    Severity severity = Severity::Warning;
    int line = 0;    // from 1; 0 for the document as a whole
    int column = 0;  // from 1, in bytes of the line as packed; 0 for the whole line
    std::string message;
    std::string name;
};

using Findings = std::vector<Finding>;

}  // namespace selfdoc::check
