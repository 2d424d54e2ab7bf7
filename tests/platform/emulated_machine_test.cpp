// The emulated machine ends every run by itself: a run that takes no key within its call
// budget fails with a message.
#include "platform/emulated/emulated_machine.h"

#include <gtest/gtest.h>

#include <string>

#include "support/scenario.h"

namespace selfdoc::testing {
namespace {

TEST(EmulatedMachine, ARunThatTakesNoKeyWithinItsBudgetFailsWithAMessage) {
    Scenario s(numberedLines(100));
    s.machine.setCallBudgetBetweenKeys(5000);
    s.machine.setStopTick(1'000'000);  // the auto-scroll would run for a very long time
    try {
        s.run({keys::ctrl('s')});
        FAIL() << "the run ended by itself";
    } catch (const platform::CallBudgetExceeded& exceeded) {
        EXPECT_NE(std::string(exceeded.what()).find("without reading a key"), std::string::npos);
    }
}

TEST(EmulatedMachine, EveryKeyTakenStartsTheBudgetAgain) {
    Scenario s(numberedLines(100));
    s.machine.setCallBudgetBetweenKeys(5000);
    std::vector<platform::Key> keys(200, keys::down());
    EXPECT_NO_THROW(s.run(keys));
    EXPECT_EQ(s.state().view.topLine, 77);
}

}  // namespace
}  // namespace selfdoc::testing
