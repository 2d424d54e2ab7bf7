// What only the DOS viewer has: the direct path's stores into the video memory of its mode
// behind the retrace wait, and a command run through COMSPEC with the memory shrink and the
// parameter block, as DOS sees them.
#include "dos/dos_viewer.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/scenario.h"

namespace selfdoc::testing::dos {
namespace {

struct DosRun {
    explicit DosRun(std::string_view text, std::uint8_t mode = 3, DosOptions options = {})
        : document(documentOf(text)),
          machine(mode),
          viewer(machine, document, std::move(options)) {}
    image::DocumentImage document;
    platform::EmulatedMachine machine;
    DosViewer viewer;
};

TEST(DosViewer, TheDirectPathStoresIntoTheModesSegmentAfterTheRetraceWait) {
    for (const std::uint8_t mode : {3, 7}) {
        DosRun run(numberedLines(30), mode);
        run.machine.addKeys(script({keys::character('s')}));
        run.viewer.start();
        EXPECT_EQ(run.viewer.machine().counters().videoStores, 0U)
            << "the BIOS path stores nothing";
        run.viewer.machine().clearCounters();
        run.machine.addKeys(script({keys::home()}));
        run.viewer.resume();
        const CpuCounters& counters = run.viewer.machine().counters();
        // At least the cells of both bars are stored, each after two port reads.
        EXPECT_GE(counters.videoStores, 2U * 80U) << int{mode};
        EXPECT_GE(counters.portReads, 2 * counters.videoStores) << int{mode};

        Scenario cpp(documentOf(numberedLines(30)), mode);
        cpp.run({keys::character('s'), keys::home()});
        for (int row = 0; row < platform::screenRows; ++row) {
            EXPECT_EQ(rowText(run.machine.screen(), row), cpp.row(row)) << int{mode} << " " << row;
            EXPECT_EQ(rowAttributes(run.machine.screen(), row), cpp.attributes(row)) << row;
        }
        EXPECT_EQ(run.machine.screen().cursor(), cpp.cursor()) << int{mode};
    }
}

TEST(DosViewer, ACommandRunsThroughComspecWithTheShrinkAndTheParameterBlock) {
    DosRun run("~/X{dir /w ~1F}\nsecond\n");
    run.machine.addKeys(script({keys::character('a')}));  // the key after the command
    run.viewer.start();
    DosMachine& dos = run.viewer.machine();
    ASSERT_GE(dos.execs().size(), 1U);
    const ExecRecord& exec = dos.execs()[0];
    EXPECT_EQ(exec.program, "C:\\COMMAND.COM");
    EXPECT_EQ(exec.commandTail, "/C dir /w ~1F");
    EXPECT_EQ(exec.environmentSegment, 0);
    EXPECT_EQ(exec.fcbOffsets[0], 0x5C);
    EXPECT_EQ(exec.fcbOffsets[1], 0x6C);
    EXPECT_EQ(exec.fcbSegments[0], dos.programSegment());
    EXPECT_EQ(exec.fcbSegments[1], dos.programSegment());
    ASSERT_GE(dos.memoryResizes().size(), 1U);
    const std::size_t tableEnd =
        image::textStart + run.document.text.size() + std::size_t{2} * run.document.entryCount();
    EXPECT_EQ(dos.memoryResizes()[0], (tableEnd + 15) / 16);
    EXPECT_EQ(run.machine.commandsRun()[0], "dir /w ~1F");
    EXPECT_EQ(run.machine.printed(), "\r\nPress any key to continue.......");
}

// The interpreter is the value of an environment string that begins with "COMSPEC=", in
// capitals, wherever it stands: a variable whose name only ends in COMSPEC, or whose value
// holds it, names no interpreter.
TEST(DosViewer, ComspecIsTheNameAtTheStartOfAnEnvironmentString) {
    const std::string evil = "C:\\EVIL.COM";
    const std::string shell = "C:\\COMMAND.COM";
    const struct {
        const char* name;
        std::vector<std::string> environment;
        std::optional<std::string> program;  // what EXEC is asked to run; none: no EXEC
    } cases[] = {
        {"after other variables",
         {"PATH=C:\\DOS;C:\\UTIL", "PROMPT=$P$G", "TEMP=C:\\TMP", "COMSPEC=D:\\SHELL\\4DOS.COM"},
         "D:\\SHELL\\4DOS.COM"},
        {"XCOMSPEC before COMSPEC", {"XCOMSPEC=" + evil, "COMSPEC=" + shell}, shell},
        {"COMSPEC first", {"COMSPEC=" + shell, "XCOMSPEC=" + evil}, shell},
        {"only XCOMSPEC", {"PATH=C:\\DOS", "XCOMSPEC=" + evil}, std::nullopt},
        {"lower-case comspec", {"comspec=" + evil}, std::nullopt},
        {"lower-case before capitals", {"comspec=" + evil, "COMSPEC=" + shell}, shell},
        {"COMSPEC= inside a value", {"EVIL=COMSPEC=" + evil}, std::nullopt},
        // The scan keeps to the environment's first 255 bytes: the "=" at byte 254 is
        // found, one byte later it is not.
        {"the \"=\" at byte 254", {"F=" + std::string(244, 'x'), "COMSPEC=" + shell}, shell},
        {"the \"=\" at byte 255", {"F=" + std::string(245, 'x'), "COMSPEC=" + shell}, std::nullopt},
    };
    for (const auto& c : cases) {
        DosOptions options;
        options.environment = c.environment;
        DosRun run("~/X{ver}\n", 3, options);
        run.machine.addKeys(script({keys::character('a')}));  // the key after the command
        run.viewer.start();
        const std::vector<ExecRecord>& execs = run.viewer.machine().execs();
        if (c.program) {
            ASSERT_FALSE(execs.empty()) << c.name;
            EXPECT_EQ(execs[0].program, *c.program) << c.name;
            EXPECT_EQ(execs[0].commandTail, "/C ver") << c.name;
        } else {
            EXPECT_TRUE(execs.empty()) << c.name << ": ran " << execs[0].program;
            EXPECT_TRUE(run.machine.commandsRun().empty()) << c.name;
        }
        // Run or not, the continue message and its key follow.
        EXPECT_EQ(run.machine.printed(), "\r\nPress any key to continue.......") << c.name;
    }
}

}  // namespace
}  // namespace selfdoc::testing::dos
