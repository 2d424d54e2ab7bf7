// One factor for every deadline of the tests: the build's, raised by the environment's.
#include "e2e/test_time.h"

#include <charconv>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

namespace selfdoc::testing {

namespace {

constexpr int buildFactor = SELFDOC_BUILD_TIME_FACTOR;
constexpr int largestFactor = 1000;
constexpr const char* environmentName = "SELFDOC_TEST_TIME_FACTOR";

int environmentFactor() {
    const char* text = std::getenv(environmentName);
    // An empty variable counts as unset: both leave the build's factor as it is.
    if (text == nullptr || *text == '\0') {
        return 1;
    }
    const std::string_view value(text);
    int factor = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), factor);
    // from_chars stops at the first character that does not fit, so the end must be checked too:
    // "2.5" parses as 2 and stops at the point. A number too large for int comes back as an error.
    if (error != std::errc{} || end != value.data() + value.size() || factor < 1 ||
        factor > largestFactor) {
        throw std::invalid_argument(std::string(environmentName) +
                                    " must be a whole number from 1 to 1000, not \"" +
                                    std::string(value) + "\"");
    }
    return factor;
}

std::string seconds(std::chrono::milliseconds time) {
    const auto tenths = time.count() / 100;
    std::string text = std::to_string(tenths / 10);
    if (tenths % 10 != 0) {
        text += "." + std::to_string(tenths % 10);
    }
    return text + " s";
}

}  // namespace

int testTimeFactor() {
    // The environment is read anew at each call, so a change made while the tests run takes effect
    // at the next wait.
    return buildFactor * environmentFactor();
}

std::chrono::milliseconds scaledDeadline(std::chrono::milliseconds onAQuickMachine) {
    return onAQuickMachine * testTimeFactor();
}

std::string describeWait(std::chrono::milliseconds onAQuickMachine) {
    const char* set = std::getenv(environmentName);
    // With a build factor of 4 and the variable at 3, a 2 s wait reads "waited 24 s: 2 s times the
    // factor 12 (the build's 4, SELFDOC_TEST_TIME_FACTOR=3; ...".
    return "waited " + seconds(scaledDeadline(onAQuickMachine)) + ": " + seconds(onAQuickMachine) +
           " times the factor " + std::to_string(testTimeFactor()) + " (the build's " +
           std::to_string(buildFactor) + ", " + environmentName +
           (set != nullptr && *set != '\0' ? "=" + std::string(set) : " unset") + "; a larger " +
           environmentName + " waits longer)";
}

bool sanitizedBuild() {
    return SELFDOC_SANITIZED_BUILD != 0;
}

}  // namespace selfdoc::testing
