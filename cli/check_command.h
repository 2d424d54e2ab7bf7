// selfdoc check: the author's checks on text files and packed documents, reported in the
// compilers' form or as JSON; and the same checks for pack.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "check/check_document.h"

namespace CLI {
class App;
}

namespace selfdoc::cli {

struct CheckRequest {
    std::vector<std::string> files;
    check::CheckOptions options;
    bool strict = false;  // a warning fails the check
    bool json = false;
    bool labels = false;    // list every label marker as well
    bool markdown = false;  // every text file is Markdown, whatever its name
    bool watch = false;     // check again whenever a file is saved, until interrupted
};

// The check subcommand on the command line; parsing fills the request.
struct CheckCommandLine {
    CheckRequest request;
    std::string format = "text";
    std::string encoding = "auto";
    CLI::App* command = nullptr;
};
void addCheckCommand(CLI::App& app, CheckCommandLine& line);
// Runs the check as the parsed command line asks.
int runCheckCommand(const CheckCommandLine& line);

// 0 clean, 1 with errors, 2 with warnings under strict.
int checkFiles(const CheckRequest& request);
// Checks the files, then again each time one is saved, until the program is interrupted.
int watchFiles(const CheckRequest& request);

// The exit code the findings give.
int checkExitCode(const check::Findings& findings, bool strict);

// Checks a text for pack and prints its errors and warnings on stderr; the image to pack,
// or none when the text is refused (errors, or warnings under strict: exitCode says which).
struct PackCheck {
    std::optional<image::DocumentImage> image;
    int exitCode = 0;
};
PackCheck checkForPack(const std::string& input, std::span<const std::uint8_t> file,
                       std::span<const std::uint8_t> title, const check::CheckOptions& options,
                       bool strict);
// The same for a document already checked (a converted Markdown file).
PackCheck reportForPack(const std::string& input, check::CheckedDocument checked, bool strict);

}  // namespace selfdoc::cli
