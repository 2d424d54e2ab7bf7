// Where control goes once a drawing that an embedded command ended has unwound. The command
// records it; the main loop carries it out, and what that draws may record the next one.
#pragma once

#include <cstddef>
#include <variant>

namespace selfdoc::state {

namespace transfer {
struct None {
    friend bool operator==(const None&, const None&) = default;
};
struct GoToTop {
    friend bool operator==(const GoToTop&, const GoToTop&) = default;
};
struct ScrollUpThenRedraw {
    friend bool operator==(const ScrollUpThenRedraw&, const ScrollUpThenRedraw&) = default;
};
struct ScrollDownThenRedraw {
    friend bool operator==(const ScrollDownThenRedraw&, const ScrollDownThenRedraw&) = default;
};
// The command text follows commandPosition, the text position just after the X.
struct RunCommandThenTop {
    std::size_t commandPosition = 0;
    friend bool operator==(const RunCommandThenTop&, const RunCommandThenTop&) = default;
};
// The search string is in place and topLine advanced.
struct Search {
    friend bool operator==(const Search&, const Search&) = default;
};
struct Exit {
    friend bool operator==(const Exit&, const Exit&) = default;
};
}  // namespace transfer

using Transfer = std::variant<transfer::None, transfer::GoToTop, transfer::ScrollUpThenRedraw,
                              transfer::ScrollDownThenRedraw, transfer::RunCommandThenTop,
                              transfer::Search, transfer::Exit>;

inline bool isPending(const Transfer& transfer) {
    return !std::holds_alternative<transfer::None>(transfer);
}

}  // namespace selfdoc::state
