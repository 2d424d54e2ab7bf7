// The author's checks on arbitrary text, run as pack runs them: findings that name places
// inside the text, and never a crash, a hang or a run past its budget. Every limit of the
// run is scaled down together, so a run cut at any of them is met here as it is at full size:
// the cut is a note, and every finding of the checks that do not run the document is still
// given.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "check/check_document.h"

using namespace selfdoc;

namespace {

bool sameFinding(const check::Finding& a, const check::Finding& b) {
    return a.severity == b.severity && a.line == b.line && a.column == b.column &&
           a.name == b.name && a.message == b.message;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    check::CheckOptions options;
    options.encoding = static_cast<image::TextEncoding>(data[0] % 3);
    options.transliterate = (data[0] & 0x10) != 0;
    options.slides = (data[0] & 0x20) != 0;
    options.runLimits = {
        .screens = 6, .calls = 1'000'000, .probeCalls = 100'000, .answeredWaits = 16};
    const std::span<const std::uint8_t> text(data + 1, size - 1);
    const std::uint8_t title[] = {'F', 'u', 'z', 'z'};
    const check::CheckedDocument checked = check::checkText(text, title, options);
    for (const check::Finding& finding : checked.findings) {
        if (finding.line < 0 || finding.column < 0 || finding.name.empty() ||
            static_cast<std::size_t>(finding.line) > size + 1) {
            std::abort();
        }
    }
    if (checked.image.has_value() == check::hasErrors(checked.findings)) {
        std::abort();
    }
    options.run = false;
    for (const check::Finding& unrun : check::checkText(text, title, options).findings) {
        if (std::none_of(checked.findings.begin(), checked.findings.end(),
                         [&](const check::Finding& f) { return sameFinding(f, unrun); })) {
            std::abort();
        }
    }
    return 0;
}
