// How long the tests wait for the programs they run. Every deadline is written as it holds
// on a quick machine, and every wait scales it by one factor: the build's own (several times
// under the sanitizers, whose programs run that much slower) times SELFDOC_TEST_TIME_FACTOR
// from the environment, a whole number that raises it for a slow or busy machine.
#pragma once

#include <chrono>
#include <string>

namespace selfdoc::testing {

// The build's factor times the environment's; a SELFDOC_TEST_TIME_FACTOR that is not a
// whole number from 1 to 1000 throws, naming it, rather than being read as something else.
int testTimeFactor();

// The deadline of a wait that takes onAQuickMachine there.
std::chrono::milliseconds scaledDeadline(std::chrono::milliseconds onAQuickMachine);

// What a failed wait says of its time: "waited 40 s: 10 s times the factor 4 (the build's
// 4, SELFDOC_TEST_TIME_FACTOR raises it)".
std::string describeWait(std::chrono::milliseconds onAQuickMachine);

// Whether this build runs under AddressSanitizer and UndefinedBehaviorSanitizer, where a
// test whose work is large runs a smaller case rather than waiting longer.
bool sanitizedBuild();

}  // namespace selfdoc::testing
