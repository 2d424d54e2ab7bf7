// The one factor of every deadline: the build's, raised by the environment, and said when a
// wait runs out.
#include "e2e/test_time.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>

#include "e2e/run_program.h"

namespace selfdoc::testing {
namespace {

using namespace std::chrono_literals;

// SELFDOC_TEST_TIME_FACTOR set for one test, and given back as it was.
class TimeFactorSet {
  public:
    explicit TimeFactorSet(const char* value) {
        if (const char* now = std::getenv(name)) {
            // Copied into a string of its own, because the setenv below may invalidate the pointer
            // getenv returned.
            before_ = now;
        }
        setenv(name, value, 1);
    }
    ~TimeFactorSet() {
        // An empty before_ means the variable was not set at all, which differs from set to an
        // empty text, so it is removed again.
        if (before_) {
            setenv(name, before_->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
    TimeFactorSet(const TimeFactorSet&) = delete;
    TimeFactorSet& operator=(const TimeFactorSet&) = delete;

  private:
    static constexpr const char* name = "SELFDOC_TEST_TIME_FACTOR";
    std::optional<std::string> before_;
};

TEST(TestTime, TheEnvironmentRaisesTheBuildsFactorAndAFailureSaysIt) {
    const int ofTheBuild = testTimeFactor();
    {
        // The block ends this object's life, so the old value is back before the loop below sets
        // its own.
        const TimeFactorSet raised("3");
        EXPECT_EQ(testTimeFactor(), 3 * ofTheBuild);
        EXPECT_EQ(scaledDeadline(2s), 6s * ofTheBuild);
        const std::string said = describeWait(2s);
        EXPECT_NE(said.find("2 s times the factor " + std::to_string(3 * ofTheBuild)),
                  std::string::npos)
            << said;
        EXPECT_NE(said.find("SELFDOC_TEST_TIME_FACTOR=3"), std::string::npos) << said;
    }
    // "0", "-2" and "1001" parse but fall outside 1 to 1000; "2.5" and "3 " leave characters
    // unread; "x" holds no number.
    for (const char* wrong : {"0", "-2", "2.5", "x", "1001", "3 "}) {
        const TimeFactorSet set(wrong);
        EXPECT_THROW(testTimeFactor(), std::invalid_argument) << wrong;
    }
}

TEST(TestTime, AProgramKilledAtItsDeadlineSaysHowLongItHad) {
    // sleep prints nothing and keeps its output open, so runProgram waits out the scaled 100 ms
    // and kills it. Death by SIGKILL is no normal exit, hence the -1.
    const ProgramRun run = runProgram({"sleep", "60"}, ".", 100ms);
    EXPECT_EQ(run.exitCode, -1);
    EXPECT_NE(run.err.find("the test killed the program: it waited"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace selfdoc::testing
