// The DOS machine's services, each checked by what a small probe program leaves on the
// emulated PC: the loader, the video BIOS and memory, keys, ticks, files, EXEC and the bounds.
#include "dos/dos_machine.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "support/scenario.h"

namespace selfdoc::testing::dos {
namespace {

// Where the probe keeps what it found.
namespace probe {
// The probe's result block lies behind the two-byte jump at 0100h. The mode takes one byte; each
// key is kept as the AX word of its read, character in the low byte; the tick count takes four
// bytes, 0107h to 010Ah, low word first.
constexpr std::uint16_t mode = 0x0102;
constexpr std::uint16_t key = 0x0103;
constexpr std::uint16_t secondKey = 0x0105;
constexpr std::uint16_t ticks = 0x0107;
constexpr std::uint16_t written = 0x010B;
}  // namespace probe

// A file that cannot be opened gives an empty vector rather than an error, because the stream
// iterator then starts at its end.
std::vector<std::uint8_t> probeFile() {
    std::ifstream in(SELFDOC_DOS_PROBE, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

struct ProbeRun {
    explicit ProbeRun(std::uint8_t mode = 3, DosOptions options = {})
        : machine(mode), dos(machine, probeFile(), std::move(options)) {}
    // Must stay declared before dos, which is constructed on it and goes on calling it; members
    // are destroyed in reverse order, so the machine also outlives dos.
    platform::EmulatedMachine machine;
    DosMachine dos;
};

TEST(DosMachine, LoadsTheProgramBehindItsPrefixWithTheEnvironment) {
    ProbeRun run;
    EXPECT_EQ(run.dos.instructionPointer(), 0x0100);
    EXPECT_EQ(run.dos.stackPointer(), 0xFFFE);
    EXPECT_EQ(run.dos.byteAt(0x0100), 0xEB);  // the load module's first byte
    // The bytes CD 20 read as a little-endian word: an INT 20h at the very start of the prefix.
    EXPECT_EQ(run.dos.wordAt(0x0000), 0x20CD);
    // The names in the two default file control blocks begin one byte after 5Ch and 6Ch; a blank
    // there means no file name was given.
    EXPECT_EQ(run.dos.byteAt(0x005C + 1), ' ');
    EXPECT_EQ(run.dos.byteAt(0x006C + 1), ' ');
    EXPECT_EQ(run.dos.byteAt(0x0081), 0x0D);
    // The word at 2Ch is the environment's segment. The 36 bytes are 11 + 1 for PATH, 22 + 1 for
    // COMSPEC and one more zero that closes the list; the expected string needs its explicit
    // length because it holds zeros.
    const auto bytes = run.dos.bytesIn(run.dos.wordAt(0x002C), 0, 36);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()),
              std::string("PATH=C:\\DOS\0COMSPEC=C:\\COMMAND.COM\0\0", 36));
}

TEST(DosMachine, ServesEveryCallOfTheProbe) {
    ProbeRun run;
    run.machine.setClock(0x12345);
    // One key only, due 11 ticks after the clock's start, so the probe reads it and then stops at
    // its second key wait.
    run.machine.addKeys({{keys::character('z'), 0x12350}});
    ASSERT_EQ(run.dos.run(), Stop::KeysRanOut) << run.dos.problem();

    EXPECT_EQ(run.machine.printed(), "hello");
    EXPECT_EQ(rowText(run.machine.screen(), 0).substr(0, 5), "hello");
    EXPECT_EQ(columnsOf(run.machine.screen(), 1, 0, 4), "AAA ");
    EXPECT_EQ(rowAttributes(run.machine.screen(), 1), "1E*3 07*77");
    EXPECT_EQ(run.machine.screen().at(2, 5), (platform::Cell{'B', 0x4F}));
    EXPECT_EQ(run.machine.screen().at(2, 6), (platform::Cell{'C', 0x07}));
    EXPECT_EQ(rowAttributes(run.machine.screen(), 12), "2E*80");
    EXPECT_EQ(run.machine.screen().at(3, 0).character, 'z');
    EXPECT_EQ(run.dos.byteAt(probe::mode), 3);
    // AX as INT 16h returns it: scan code in the high byte, character in the low byte.
    EXPECT_EQ(run.dos.wordAt(probe::key), (keys::character('z').scanCode << 8) | 'z');
    // The key was due at 12350h: the idle calls moved the clock there.
    EXPECT_EQ(run.dos.wordAt(probe::ticks), 0x2350);
    EXPECT_EQ(run.dos.wordAt(probe::ticks + 2), 0x0001);
    EXPECT_EQ(run.dos.wordAt(probe::written), 5);
    const std::vector<std::uint8_t> expected{'h', 'e', 'l', 'l', 'o'};
    EXPECT_EQ(run.machine.files().at("OUT.TXT").bytes, expected);

    ASSERT_EQ(run.dos.execs().size(), 1U);
    EXPECT_EQ(run.dos.execs()[0].program, "C:\\COMMAND.COM");
    // The record keeps the tail as the program passed it, while the machine below receives it
    // without its "/C ".
    EXPECT_EQ(run.dos.execs()[0].commandTail, "/C echo hi");
    EXPECT_EQ(run.dos.execs()[0].fcbOffsets[0], 0x5C);
    EXPECT_EQ(run.dos.execs()[0].fcbSegments[1], run.dos.programSegment());
    EXPECT_EQ(run.machine.commandsRun(), std::vector<std::string>{"echo hi"});
    ASSERT_EQ(run.dos.memoryResizes().size(), 1U);

    const auto& calls = run.dos.counters().callsByService;
    // INT 28h takes no function number, so its count is keyed by the interrupt alone, unlike
    // "21H/4BH".
    EXPECT_GT(calls.at("28H"), 0U);
    EXPECT_EQ(calls.at("21H/4BH"), 1U);
    EXPECT_TRUE(run.dos.newerInstructions().empty());
    // The probe is still waiting for its second key, so it has not ended and there is no exit code
    // yet.
    EXPECT_FALSE(run.machine.exitCode());
}

TEST(DosMachine, ResumesTheKeyWaitWithMoreKeysAndEnds) {
    ProbeRun run;
    run.machine.addKeys(script({keys::character('a')}));
    ASSERT_EQ(run.dos.run(), Stop::KeysRanOut);
    const std::uint16_t waitingAt = run.dos.instructionPointer();
    EXPECT_EQ(run.dos.wordAt(waitingAt), 0x16CD);  // INT 16h, to run again
    const std::uint64_t instructions = run.dos.counters().instructions;
    ASSERT_EQ(run.dos.run(), Stop::KeysRanOut);  // asking again changes nothing
    EXPECT_EQ(run.dos.instructionPointer(), waitingAt);
    // At most the INT itself is tried again; a larger difference would mean the program had run on
    // past its wait.
    EXPECT_LE(run.dos.counters().instructions, instructions + 1);
    run.machine.addKeys(script({keys::character('b')}));
    ASSERT_EQ(run.dos.run(), Stop::Ended) << run.dos.problem();
    EXPECT_EQ(run.dos.byteAt(probe::secondKey), 'b');
    EXPECT_EQ(run.machine.exitCode(), 3);
    EXPECT_TRUE(run.dos.ended());
    EXPECT_TRUE(run.dos.newerInstructions().empty());  // nothing ran past the end
}

TEST(DosMachine, DirectStoresReachTheMonochromeSegmentInMode7) {
    // Mode 7 has its text memory at segment B000h instead of B800h, so the probe's direct stores
    // show on the screen only if they went to the segment of the mode it was told.
    ProbeRun run(7);
    run.machine.addKeys(script({keys::character('a')}));
    ASSERT_EQ(run.dos.run(), Stop::KeysRanOut);
    EXPECT_EQ(run.dos.byteAt(probe::mode), 7);
    EXPECT_EQ(run.machine.screen().at(2, 5), (platform::Cell{'B', 0x4F}));
}

TEST(DosMachine, ALoopThatNeverWaitsSpendsTheBudget) {
    DosOptions options;
    options.instructionBudget = 10'000;
    ProbeRun run(3, options);
    const std::uint8_t loop[] = {0xEB, 0xFE};  // jmp $
    // Replaces the loaded probe's first bytes, so the run starts in the loop. The displacement FEh
    // is -2, the jump's own length, which leads back to its start.
    run.dos.setBytes(0x0100, loop);
    EXPECT_EQ(run.dos.run(), Stop::BudgetSpent);
    EXPECT_NE(run.dos.problem().find("10000 instructions"), std::string::npos) << run.dos.problem();
}

TEST(DosMachine, UnknownServicesStrayWritesAndNewerOpcodesAreFaults) {
    ProbeRun run;
    // The first two bytes set AH to 2, the last two are the INT. Its number is refused before any
    // function is looked at.
    const std::uint8_t diskCall[] = {0xB4, 0x02, 0xCD, 0x13};  // INT 13h: no disk here
    run.dos.setBytes(0x0100, diskCall);
    EXPECT_EQ(run.dos.run(), Stop::Fault);
    EXPECT_NE(run.dos.problem().find("interrupt 13H"), std::string::npos) << run.dos.problem();

    ProbeRun stray;
    // mov ax,0; mov es,ax; mov byte [es:0400h],1; int 20h: a store into the BIOS data area
    const std::uint8_t biosDataStore[] = {0xB8, 0x00, 0x00, 0x8E, 0xC0, 0x26, 0xC6,
                                          0x06, 0x00, 0x04, 0x01, 0xCD, 0x20};
    stray.dos.setBytes(0x0100, biosDataStore);
    EXPECT_EQ(stray.dos.run(), Stop::Fault);
    // Segment 0 times 16 plus offset 0400h gives the linear address 00400H that the message names.
    EXPECT_NE(stray.dos.problem().find("outside the program's memory, at 00400H"),
              std::string::npos)
        << stray.dos.problem();

    ProbeRun newer;
    const std::uint8_t pushImmediate[] = {0x6A, 0x00, 0xCD, 0x20};  // push 0 (80186), int 20h
    newer.dos.setBytes(0x0100, pushImmediate);
    // A newer opcode is recorded but does not stop the run: the program still reaches its INT 20h
    // and ends normally.
    EXPECT_EQ(newer.dos.run(), Stop::Ended);
    ASSERT_EQ(newer.dos.newerInstructions().size(), 1U) << newer.dos.newerInstructions()[1];
    EXPECT_NE(newer.dos.newerInstructions()[0].find("opcode 6AH"), std::string::npos);
}

TEST(DosMachine, ACommandThatCannotStartIsStillRecorded) {
    ProbeRun run;
    // The refusal comes back to the probe as a set carry flag and an error code in AX. It goes on
    // to its key wait all the same, and the command is listed although it never started.
    run.machine.refuseCommands();
    run.machine.addKeys(script({keys::character('a')}));
    ASSERT_EQ(run.dos.run(), Stop::KeysRanOut);
    EXPECT_EQ(run.machine.commandsRun(), std::vector<std::string>{"echo hi"});
}

}  // namespace
}  // namespace selfdoc::testing::dos
