// selfdoc check on the command line: each file loaded, checked and reported.
#include "cli/check_command.h"

#include <poll.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cerrno>
#include <iostream>
#include <variant>

#include "check/report.h"
#include "cli/document_loader.h"
#include "cli/markdown_input.h"
#include "platform/host/file_watch.h"

namespace selfdoc::cli {
namespace {

constexpr int errorsFound = 1;
constexpr int warningsUnderStrict = 2;

check::FileReport checkOneFile(const std::string& path, const check::CheckOptions& options,
                               MarkdownChoice markdown, platform::host::FileKinds kinds) {
    check::FileReport report{path, {}, {}};
    // The loader's message names the file, which the finding's place names already.
    const auto unreadable = [&](std::string message) {
        const std::string named = path + ": ";
        if (message.starts_with(named)) {
            message.erase(0, named.size());
        }
        report.findings.push_back({check::Severity::Error, 0, 0, message, "unreadable"});
        return report;
    };
    auto file = readDocumentFile(path, kinds);
    if (!file) {
        return unreadable(file.error().message);
    }
    if (const auto* refused = std::get_if<NotADocument>(&*file)) {
        return unreadable(refused->why);
    }
    auto* packed = std::get_if<LoadedDocument>(&*file);
    const auto checkTextFile = [&](const std::vector<std::uint8_t>& bytes) {
        return isMarkdownInput(path, markdown)
                   ? checkMarkdown(path, bytes, std::nullopt, options)
                   : check::checkText(bytes, titleFromPath(path), options);
    };
    check::CheckedDocument checked = packed ? check::checkImage(std::move(packed->image), options)
                                            : checkTextFile(std::get<TextFile>(*file).bytes);
    report.findings = std::move(checked.findings);
    report.labels = std::move(checked.labels);
    return report;
}

// One file's failure is that file's error: the files after it are still checked and reported.
check::FileReport checkEachFile(const std::string& path, const check::CheckOptions& options,
                                MarkdownChoice markdown, platform::host::FileKinds kinds) {
    try {
        return checkOneFile(path, options, markdown, kinds);
    } catch (const std::exception& failure) {
        return {path, {{check::Severity::Error, 0, 0, failure.what(), "check-failed"}}, {}};
    }
}

}  // namespace

void addCheckCommand(CLI::App& app, CheckCommandLine& line) {
    CheckRequest& request = line.request;
    line.command = app.add_subcommand("check", "Tell what a document's markup will really do");
    CLI::App& command = *line.command;
    command.add_option("FILE", request.files, "Text files or packed documents")->required();
    command.add_flag("--strict", request.strict, "Exit 2 when a check warns");
    command.add_option("--format", line.format, "How to write the findings")
        ->check(CLI::IsMember({"text", "json"}));
    command.add_flag("--labels", request.labels,
                     "List every label marker in the order F1 to F10 reach them");
    command.add_flag("--transliterate", request.options.transliterate,
                     "Check the text as pack --transliterate stores it");
    command.add_flag("--slides", request.options.slides,
                     "Check the text as pack --slides stores it");
    command.add_option("--encoding", line.encoding, "How the text is encoded")
        ->check(CLI::IsMember({"auto", "utf-8", "cp437"}));
    command.add_flag("--keep-tabs", request.options.keepTabs, "Keep tabs as they are");
    command.add_flag("--watch", request.watch,
                     "Check again, and print the findings, whenever a file is saved");
    command.add_flag("--markdown", request.markdown,
                     "Read every text file as Markdown (.md and .markdown files always are)");
}

int runCheckCommand(const CheckCommandLine& line) {
    CheckRequest request = line.request;
    request.json = line.format == "json";
    request.options.encoding = line.encoding == "utf-8"   ? image::TextEncoding::Utf8
                               : line.encoding == "cp437" ? image::TextEncoding::Cp437
                                                          : image::TextEncoding::Auto;
    return request.watch ? watchFiles(request) : checkFiles(request);
}

int watchFiles(const CheckRequest& request) {
    std::vector<platform::host::FileWatch> watches;
    watches.reserve(request.files.size());
    for (const std::string& file : request.files) {
        auto watch = platform::host::FileWatch::start(file);
        if (!watch) {
            std::cerr << "selfdoc: " << watch.error().message << "\n";
            return errorsFound;
        }
        watches.push_back(std::move(*watch));
    }
    checkFiles(request);
    std::vector<pollfd> fds;
    fds.reserve(watches.size());
    for (const auto& watch : watches) {
        fds.push_back({watch.fd(), POLLIN, 0});
    }
    // Output that can no longer be written ends the watch; the command line tells why.
    while (std::cout) {
        if (::poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR) {
            return errorsFound;
        }
        bool changed = false;
        for (auto& watch : watches) {
            changed = watch.takeChange() || changed;
        }
        if (changed) {
            if (!request.json) {
                std::cout << "-- checked again\n";  // JSON goes on as one document a save
            }
            checkFiles(request);
        }
    }
    return errorsFound;
}

int checkExitCode(const check::Findings& findings, bool strict) {
    if (check::hasErrors(findings)) {
        return errorsFound;
    }
    return strict && check::hasWarnings(findings) ? warningsUnderStrict : 0;
}

int checkFiles(const CheckRequest& request) {
    std::vector<check::FileReport> reports;
    check::Findings all;
    // A watch looks at whatever is renamed over a file, and never waits on it.
    const auto kinds =
        request.watch ? platform::host::FileKinds::RegularOnly : platform::host::FileKinds::Any;
    for (const std::string& file : request.files) {
        reports.push_back(checkEachFile(
            file, request.options,
            request.markdown ? MarkdownChoice::Always : MarkdownChoice::ByName, kinds));
        all.insert(all.end(), reports.back().findings.begin(), reports.back().findings.end());
        if (!request.json) {
            check::writeFindings(std::cout, reports.back());
            if (request.labels) {
                check::writeLabels(std::cout, reports.back());
            }
        }
    }
    if (request.json) {
        check::writeJson(std::cout, reports, request.labels);
    }
    std::cout.flush();
    return checkExitCode(all, request.strict);
}

std::string counted(std::size_t count, const char* what) {
    return std::to_string(count) + " " + what + (count == 1 ? "" : "s");
}

// The pack's own message comes first, then the findings in the compilers' form.
PackCheck checkForPack(const std::string& input, std::span<const std::uint8_t> file,
                       std::span<const std::uint8_t> title, const check::CheckOptions& options,
                       bool strict) {
    return reportForPack(input, check::checkText(file, title, options), strict);
}

PackCheck reportForPack(const std::string& input, check::CheckedDocument checked, bool strict) {
    check::FileReport shown{input, {}, {}};
    std::copy_if(checked.findings.begin(), checked.findings.end(),
                 std::back_inserter(shown.findings),
                 [](const check::Finding& f) { return f.severity != check::Severity::Note; });
    const auto errors = static_cast<std::size_t>(std::count_if(
        shown.findings.begin(), shown.findings.end(),
        [](const check::Finding& f) { return f.severity == check::Severity::Error; }));
    const std::size_t warnings = shown.findings.size() - errors;
    PackCheck result;
    result.exitCode = checkExitCode(checked.findings, strict);
    if (result.exitCode != 0) {
        std::cerr << "selfdoc: " << input << ": not packed: "
                  << (errors > 0 ? counted(errors, "error")
                                 : counted(warnings, "warning") + ", and --strict is set")
                  << "\n";
    } else if (warnings > 0) {
        std::cerr << "selfdoc: " << input << ": packed with " << counted(warnings, "warning")
                  << "\n";
    }
    check::writeFindings(std::cerr, shown);
    if (result.exitCode == 0) {
        result.image = std::move(checked.image);
    }
    return result;
}

}  // namespace selfdoc::cli
