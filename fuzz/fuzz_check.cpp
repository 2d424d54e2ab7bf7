// The author's checks on arbitrary text, run as pack runs them: findings that name places
// inside the text, and never a crash, a hang or a run past its budget.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "check/check_document.h"

using namespace selfdoc;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    check::CheckOptions options;
    options.encoding = static_cast<image::TextEncoding>(data[0] % 3);
    options.transliterate = (data[0] & 0x10) != 0;
    options.slides = (data[0] & 0x20) != 0;
    options.runLimits = {6, 1'000'000};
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
    return 0;
}
