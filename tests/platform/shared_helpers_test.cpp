// What every machine takes from platform/: the count's wrap-around and the printer names.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/printer_names.h"
#include "platform/tick_clock.h"

namespace selfdoc::platform {
namespace {

TEST(TicksAhead, ATickUpToHalfTheCountBehindIsReached) {
    struct Case {
        std::uint32_t now;
        std::uint32_t tick;
        std::optional<std::uint32_t> ahead;
    };
    const Case cases[] = {
        {100, 100, std::nullopt},      {100, 99, std::nullopt},        {100, 101, 1},
        {0xFFFFFFFFU, 2, 3},  // the count wraps to 0 on the way
        {0, 0x80000000U, 0x80000000U}, {0, 0x80000001U, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ticksAhead(c.now, c.tick), c.ahead) << c.now << " to " << c.tick;
    }
}

TEST(PrinterNames, OnlyLpt1AndLpt2InAnyLetterCase) {
    for (const std::string_view name : {"LPT1", "lpt2", "Lpt1", "lPt2"}) {
        EXPECT_TRUE(isPrinterName(name)) << name;
    }
    for (const std::string_view name : {"LPT3", "LPT0", "LPT1.TXT", "LPT", "PRN", "", "LPT12"}) {
        EXPECT_FALSE(isPrinterName(name)) << name;
    }
}

}  // namespace
}  // namespace selfdoc::platform
