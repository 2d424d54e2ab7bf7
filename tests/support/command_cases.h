// The embedded commands' cases, one table for every program that runs them: the scenarios
// (the C++ viewer and the DOS viewer on the emulated machine) and the Windows program under
// wine beside the Linux one. Each case is a document of 40 lines with the command's line as
// line 30, which PgDn brings into view, on the BIOS path or after S in direct video.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "output/run_command.h"
#include "support/scenario.h"

namespace selfdoc::testing {

struct CommandCase {
    const char* name;
    std::string line;  // line 30 of the document
    bool directVideo;  // S before the PgDn
    std::size_t commandsRun;
    // The row of the continue message on the emulated machine, whose commands write nothing;
    // none when the view goes straight back.
    std::optional<int> messageRow;
    // False: the machine refuses to start the command, which only the emulated one can.
    bool startable = true;
};

inline constexpr int commandLine = 30;
inline constexpr int commandDocumentLines = 40;

inline std::string commandDocument(const std::string& line) {
    return numberedLines(commandLine - 1) + line + "\n" +
           numberedLines(commandDocumentLines - commandLine);
}

// Every command here writes the same in /bin/sh and cmd.exe, so that the programs' screens
// can be compared cell by cell.
inline std::vector<CommandCase> commandCases() {
    constexpr std::size_t limit = output::CommandTail::textLimit;
    const std::string echo = "echo ";
    return {
        {"no brace: nothing", "~/Xdir", false, 0, std::nullopt},
        {"too long: not run", "~/X{" + std::string(limit + 1, 'a') + "}", false, 0, 1},
        {"123 bytes: run", "~/X{" + echo + std::string(limit - echo.size(), 'a') + "}", false, 1,
         1},
        {"no closing brace: up to the line end", "~/X{" + echo + std::string(60, 'b'), false, 1, 1},
        {"cannot be started", "~/X{missing}", false, 1, 1, false},
        {"an empty command", "x ~/X{}", false, 1, 1},
        {"output", "x ~/X{echo hi}", false, 1, 1},
        // Direct video leaves the hardware cursor where the BIOS path last put it: the
        // command writes there, and the message follows its output.
        {"direct video: an empty command", "x ~/X{}", true, 1, platform::screenRows - 1},
        {"direct video: output", "x ~/X{echo hi}", true, 1, platform::screenRows - 1},
    };
}

}  // namespace selfdoc::testing
