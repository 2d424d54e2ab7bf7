// The runtime's file, built beside selfdoc, taken in whole by the assembler.
#include "cli/embedded_runtime.h"

// SELFDOC_RUNTIME_FILE names the runtime, SELFDOC_WINDOWS_RUNTIME_FILE the Windows one when
// it is built; the build compiles this file again when either changes.
__asm__(
    ".section .rodata.selfdoc_runtime,\"a\"\n"
    ".balign 16\n"
    ".globl selfdoc_runtime_start\n"
    "selfdoc_runtime_start:\n"
    ".incbin \"" SELFDOC_RUNTIME_FILE
    "\"\n"
    ".globl selfdoc_runtime_end\n"
    "selfdoc_runtime_end:\n"
    ".previous\n");

#ifdef SELFDOC_WINDOWS_RUNTIME_FILE
__asm__(
    ".section .rodata.selfdoc_windows_runtime,\"a\"\n"
    ".balign 16\n"
    ".globl selfdoc_windows_runtime_start\n"
    "selfdoc_windows_runtime_start:\n"
    ".incbin \"" SELFDOC_WINDOWS_RUNTIME_FILE
    "\"\n"
    ".globl selfdoc_windows_runtime_end\n"
    "selfdoc_windows_runtime_end:\n"
    ".previous\n");
extern "C" const std::uint8_t selfdoc_windows_runtime_start[];
extern "C" const std::uint8_t selfdoc_windows_runtime_end[];
#endif

extern "C" const std::uint8_t selfdoc_runtime_start[];
extern "C" const std::uint8_t selfdoc_runtime_end[];

namespace selfdoc::cli {

std::span<const std::uint8_t> embeddedRuntime() {
    return {selfdoc_runtime_start, selfdoc_runtime_end};
}

std::span<const std::uint8_t> embeddedWindowsRuntime() {
#ifdef SELFDOC_WINDOWS_RUNTIME_FILE
    return {selfdoc_windows_runtime_start, selfdoc_windows_runtime_end};
#else
    return {};
#endif
}

}  // namespace selfdoc::cli
