// What only the DOS viewer has: the direct path's stores into the video memory of its mode
// behind the retrace wait, and a command run through COMSPEC with the memory shrink and the
// parameter block, as DOS sees them.
#include "dos/dos_viewer.h"

#include <gtest/gtest.h>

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
        0x1768 + run.document.text.size() + std::size_t{2} * run.document.entryCount();
    EXPECT_EQ(dos.memoryResizes()[0], (tableEnd + 15) / 16);
    EXPECT_EQ(run.machine.commandsRun()[0], "dir /w ~1F");
    EXPECT_EQ(run.machine.printed(), "\r\nPress any key to continue.......");
}

TEST(DosViewer, ComspecIsFoundOnlyInCapitalsAndAfterOtherVariables) {
    DosOptions later;
    later.environment = {"PATH=C:\\DOS;C:\\UTIL", "PROMPT=$P$G", "TEMP=C:\\TMP",
                         "COMSPEC=D:\\SHELL\\4DOS.COM"};
    DosRun found("~/X{ver}\n", 3, later);
    found.machine.addKeys(script({keys::character('a')}));
    found.viewer.start();
    ASSERT_GE(found.viewer.machine().execs().size(), 1U);
    EXPECT_EQ(found.viewer.machine().execs()[0].program, "D:\\SHELL\\4DOS.COM");

    DosOptions lowerCase;
    lowerCase.environment = {"comspec=C:\\COMMAND.COM"};
    DosRun missing("~/X{ver}\n", 3, lowerCase);
    missing.machine.addKeys(script({keys::character('a')}));
    missing.viewer.start();  // whatever it then does, it does not fault or loop
    for (const ExecRecord& exec : missing.viewer.machine().execs()) {
        EXPECT_NE(exec.program, "C:\\COMMAND.COM");
    }
}

}  // namespace
}  // namespace selfdoc::testing::dos
