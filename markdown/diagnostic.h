// What converting a Markdown file found to tell its author, at the file's own places.
#pragma once

#include <string>
#include <vector>

namespace selfdoc::markdown {

// Lines and columns from 1, columns counted in characters; column 0 for a whole line.
struct SourcePlace {
    int line = 0;
    int column = 0;
    friend bool operator==(const SourcePlace&, const SourcePlace&) = default;
};

enum class Gravity { Note, Warning, Error };

struct Diagnostic {
    Gravity gravity = Gravity::Warning;
    SourcePlace at;
    std::string message;
    std::string name;  // the short name the checks report it by
};
using Diagnostics = std::vector<Diagnostic>;

}  // namespace selfdoc::markdown
