#include "cli/check_command.h"

#include <algorithm>
#include <iostream>

#include "check/report.h"
#include "cli/document_loader.h"

namespace selfdoc::cli {
namespace {

constexpr int errorsFound = 1;
constexpr int warningsUnderStrict = 2;

check::FileReport checkOneFile(const std::string& path, const check::CheckOptions& options) {
    check::FileReport report{path, {}, {}};
    std::optional<std::vector<std::uint8_t>> bytes;
    if (auto packed = loadPackedDocument(path, bytes)) {
        if (!packed->image) {
            report.findings.push_back({check::Severity::Error, 0, 0, packed->error, "unreadable"});
            return report;
        }
        check::CheckedDocument checked = check::checkImage(std::move(*packed->image), options);
        report.findings = std::move(checked.findings);
        report.labels = std::move(checked.labels);
        return report;
    }
    const std::string title = titleFromPath(path);
    const auto titleBytes = std::span(reinterpret_cast<const std::uint8_t*>(title.data()),
                                      std::min<std::size_t>(title.size(), 80));
    check::CheckedDocument checked = check::checkText(*bytes, titleBytes, options);
    report.findings = std::move(checked.findings);
    report.labels = std::move(checked.labels);
    return report;
}

}  // namespace

int checkExitCode(const check::Findings& findings, bool strict) {
    if (check::hasErrors(findings)) {
        return errorsFound;
    }
    return strict && check::hasWarnings(findings) ? warningsUnderStrict : 0;
}

int checkFiles(const CheckRequest& request) {
    std::vector<check::FileReport> reports;
    check::Findings all;
    for (const std::string& file : request.files) {
        reports.push_back(checkOneFile(file, request.options));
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

PackCheck checkForPack(const std::string& input, std::span<const std::uint8_t> file,
                       std::span<const std::uint8_t> title, const check::CheckOptions& options,
                       bool strict) {
    check::CheckedDocument checked = check::checkText(file, title, options);
    check::FileReport shown{input, {}, {}};
    std::copy_if(checked.findings.begin(), checked.findings.end(),
                 std::back_inserter(shown.findings),
                 [](const check::Finding& f) { return f.severity != check::Severity::Note; });
    check::writeFindings(std::cerr, shown);
    PackCheck result;
    result.exitCode = checkExitCode(checked.findings, strict);
    if (result.exitCode == 0) {
        result.image = std::move(checked.image);
    } else {
        std::cerr << "selfdoc: " << input << ": not packed: "
                  << (check::hasErrors(checked.findings) ? "it has errors"
                                                         : "it has warnings, and --strict is set")
                  << "\n";
    }
    return result;
}

}  // namespace selfdoc::cli
