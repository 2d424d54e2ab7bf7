// Result: the value or the Error, through std::expected and through the stand-in that the
// WebAssembly build uses, with the same interface.
#include "platform/result.h"

#include <gtest/gtest.h>

#include <string>

namespace selfdoc {
namespace {

// Puts two Result types through the same checks, so that code written for one works with the
// other. halve gives a value for even numbers and an Error for odd ones, and checkValueAndError
// reads both outcomes.
template <typename R, typename Failing>
R halve(int n) {
    if (n % 2 != 0) {
        return Failing(Error{std::to_string(n) + " is odd"});
    }
    return n / 2;
}

// The failure type is a parameter because each Result is built from its own wrapper around Error.
template <typename R, typename Failing>
void checkValueAndError() {
    const R half = halve<R, Failing>(8);
    ASSERT_TRUE(half.has_value());
    EXPECT_TRUE(static_cast<bool>(half));
    EXPECT_EQ(*half, 4);
    EXPECT_EQ(half.value(), 4);
    const R odd = halve<R, Failing>(3);
    EXPECT_FALSE(odd);
    EXPECT_EQ(odd.error(), Error{"3 is odd"});
    EXPECT_EQ(odd.value_or(-1), -1);
}

TEST(Result, HoldsTheValueOrTheError) {
    checkValueAndError<Result<int>, Failure>();
    checkValueAndError<standin::Result<int>, standin::Unexpected>();
}

TEST(Result, TheStandInOfVoidSaysOnlyWhetherItFailed) {
    // Made with no arguments, it counts as success.
    const standin::Result<void> done;
    EXPECT_TRUE(done);
    const standin::Result<void> failed = standin::Unexpected(Error{"no"});
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().message, "no");
    struct Named {
        std::string name;
    };
    // A struct is needed here because operator-> has no member to reach in an int.
    const standin::Result<Named> named = Named{"x"};
    EXPECT_EQ(named->name, "x");
}

}  // namespace
}  // namespace selfdoc
