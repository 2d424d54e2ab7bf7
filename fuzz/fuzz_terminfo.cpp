// The terminfo reader from any bytes, as a file under $TERMINFO may hold them: no crash, no
// hang, and every string it yields filled in with parameters and stripped of its padding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/terminal/terminfo.h"

using namespace selfdoc::platform::terminal;

namespace {

constexpr const char* stringNames[] = {"cup",  "csr", "setaf", "setab", "cuf",  "cub",
                                       "ech",  "el",  "sgr0",  "clear", "ind",  "ri",
                                       "cuu1", "dl1", "il1",   "kf1",   "kcuu1"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto entry = terminfo::Entry::parse(std::span(data, size));
    if (!entry) {
        return 0;
    }
    if (entry->number("colors") < -1) {
        std::abort();  // an absent number is -1, never less
    }
    entry->flag("bce");
    for (const char* name : stringNames) {
        const std::string capability = entry->text(name);
        for (const int value : {0, 7, 255, -1, 1 << 20}) {
            const std::string filled = terminfo::format(capability, value, value + 1);
            if (terminfo::withoutPadding(filled).size() > filled.size()) {
                std::abort();  // dropping padding never adds bytes
            }
        }
    }
    return 0;
}
