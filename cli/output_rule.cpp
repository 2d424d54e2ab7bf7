// The one rule for the files the commands write.
#include "cli/output_rule.h"

#include <sys/stat.h>

#include "cli/report.h"
#include "platform/host/replace_file.h"

namespace selfdoc::cli {
namespace {

// One file by identity: a hard link or a symbolic link to it, a name with "./" or "..", are
// the same file.
bool sameFile(const std::string& a, const std::string& b) {
    struct stat first {};
    struct stat second {};
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

}  // namespace

std::optional<OutputRefusal> outputRefusal(const std::string& output, const std::string& input,
                                           const ReplacedUnasked& replacedUnasked, bool force) {
    if (sameFile(output, input)) {
        return OutputRefusal{usageError,
                             output + ": is the input itself; name another output with -o"};
    }
    // The writer's own refusal, made before anything is written, so that a command writing
    // several files writes none.
    if (auto refusal = platform::host::replacementRefusal(output)) {
        return OutputRefusal{fileError, std::move(*refusal)};
    }
    struct stat existing {};
    if (force || ::stat(output.c_str(), &existing) != 0) {
        return std::nullopt;
    }
    constexpr const char* howToReplace = "; use --force to replace it";
    if (!replacedUnasked) {
        return OutputRefusal{usageError, output + ": exists" + howToReplace};
    }
    const auto whyNot = replacedUnasked(output);
    if (!whyNot) {
        return OutputRefusal{usageError, whyNot.error().message + howToReplace};
    }
    if (!*whyNot) {
        return std::nullopt;
    }
    return OutputRefusal{usageError, output + ": exists and " + **whyNot + howToReplace};
}

}  // namespace selfdoc::cli
