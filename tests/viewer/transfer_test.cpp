// Transfers of control that drawings leave are carried out by the main loop.
#include <gtest/gtest.h>

#include "support/scenario.h"
#include "viewer/viewer.h"

namespace selfdoc::testing {
namespace {

TEST(Transfers, ARecordedTransferIsCarriedOutBeforeTheNextKey) {
    SKIP_ON_DOS_VIEWER(
        "records a Transfer, which the 8086 viewer carries out by resetting its stack");
    Scenario s(numberedLines(40));
    s.run();
    s.state().view.topLine = 9;
    s.state().transfer = state::transfer::ScrollDownThenRedraw{};
    s.resume();
    EXPECT_EQ(s.state().transfer, state::Transfer{state::transfer::None{}});
    EXPECT_EQ(s.row(1), padded("line 11"));
    EXPECT_EQ(rowAndColFields(s.machine.screen()), "Row=0011,Col=001 ");

    s.state().transfer = state::transfer::GoToTop{};
    s.resume();
    EXPECT_EQ(s.row(1), padded("line 1"));
}

}  // namespace
}  // namespace selfdoc::testing
