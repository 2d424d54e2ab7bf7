// Where a command may write a file, one rule for every command that writes one (pack,
// unpack, convert, export): never over its own input, whatever --force says; never over what
// is no regular file or is read-only; over an existing file only when it is one the command
// replaces as a matter of course (an earlier output of its kind, as a rule), or with --force.
// What each command replaces unasked is its own, and its refusal names it.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/result.h"

namespace selfdoc::cli {

// What a command replaces unasked: of an existing regular file, why it is none of those, as
// the words after "FILE: exists and " ("is not a packed document"); none when it is one; an
// error that names the file when that cannot be told. Empty: the command replaces nothing
// unasked.
using ReplacedUnasked =
    std::function<Result<std::optional<std::string>>(const std::string& existing)>;

struct OutputRefusal {
    int exitCode = 0;
    std::string message;
};

// Why the command may not write output, with the exit code to end with; none when it may.
// The input is the input by identity (its device and inode, through every link), not by name.
std::optional<OutputRefusal> outputRefusal(const std::string& output, const std::string& input,
                                           const ReplacedUnasked& replacedUnasked, bool force);

}  // namespace selfdoc::cli
