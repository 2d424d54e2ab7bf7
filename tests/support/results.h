// Reading a Result in a test: the message of its error, empty for a value.
#pragma once

#include <string>

namespace selfdoc::testing {

template <typename R>
std::string refusalOf(const R& result) {
    return result ? std::string() : result.error().message;
}

}  // namespace selfdoc::testing
