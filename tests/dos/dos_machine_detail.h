// Helpers that the machine's loader and its services share.
#pragma once

#include <unicorn/unicorn.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "platform/machine.h"

namespace selfdoc::testing::dos::detail {

inline constexpr std::uint8_t intInstruction = 0xCD;

inline void check(uc_err status, const char* what) {
    if (status != UC_ERR_OK) {
        throw std::runtime_error(std::string(what) + ": " + uc_strerror(status));
    }
}

inline std::string hex(unsigned value, int digits = 4) {
    char text[16];
    std::snprintf(text, sizeof text, "%0*XH", digits, value);
    return text;
}

// closeFile reports a failed close on machines that can have one.
template <typename M>
bool closeSucceeded(M& machine, platform::FileHandle handle) {
    if constexpr (std::is_same_v<decltype(machine.closeFile(handle)), bool>) {
        return machine.closeFile(handle);
    } else {
        machine.closeFile(handle);
        return true;
    }
}

}  // namespace selfdoc::testing::dos::detail
