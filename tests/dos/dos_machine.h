// A PC running a DOS program on an emulated 8086 (Unicorn), with every BIOS and DOS service
// the program calls, its video memory and its CRT status port served by an EmulatedMachine:
// the same cells, keys, clock and records the C++ viewer's tests read.
//
// The program is loaded as DOS loads an MZ file: a program segment prefix (environment with
// COMSPEC, the two FCBs), the load module right behind it, CS = SS = the prefix's segment.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/emulated/emulated_machine.h"

struct uc_struct;

namespace selfdoc::testing::dos {

// Why a run stopped.
enum class Stop {
    Ended,        // INT 20h or INT 21h function 4Ch
    KeysRanOut,   // the machine said no key can come (the INT runs again on resume)
    BudgetSpent,  // the instruction budget ran out: the program looped
    Fault,        // an unknown service, a bad instruction, memory outside the PC
    AtMark,       // execution reached the place set with stopAt
};

// What one run costs on the emulated CPU.
struct CpuCounters {
    std::uint64_t instructions = 0;
    std::uint64_t biosCalls = 0;  // INT 10h, 16h, 1Ah
    std::uint64_t dosCalls = 0;   // INT 20h, 21h, 28h
    std::uint64_t videoStores = 0;
    std::uint64_t portReads = 0;
    std::uint16_t lowestStack = 0xFFFF;  // the lowest SP seen in the program's own stack segment
    std::map<std::string, std::uint64_t> callsByService;  // "10/09", "21/40", ...
};

struct DosOptions {
    // The environment's strings, in order; DOS ends the block with an empty string.
    std::vector<std::string> environment{"PATH=C:\\DOS", "COMSPEC=C:\\COMMAND.COM"};
    std::uint16_t pspSegment = 0x1000;
    std::uint64_t instructionBudget = 20'000'000;  // per call of run()
    // Real DOS keeps only CS:IP across EXEC; the others come back changed.
    bool execScramblesRegisters = true;
    // Memory that a shrink gave back is the child's: it is overwritten during EXEC.
    bool execOverwritesFreedMemory = true;
};

// The registers a runner saves around a call of its own into the program.
struct Registers {
    std::array<std::uint32_t, 14> values{};
};

// A memory shrink or EXEC the program asked for, as DOS saw it.
struct ExecRecord {
    std::string program;      // DS:DX
    std::string commandTail;  // the tail's characters before its CR
    std::uint16_t environmentSegment = 0;
    std::uint16_t fcbSegments[2] = {0, 0};
    std::uint16_t fcbOffsets[2] = {0, 0};
};

class DosMachine {
  public:
    DosMachine(platform::EmulatedMachine& machine, std::span<const std::uint8_t> mzFile,
               DosOptions options = {});
    ~DosMachine();
    DosMachine(const DosMachine&) = delete;
    DosMachine& operator=(const DosMachine&) = delete;

    // Runs from where the program stands until it ends, waits for a key the machine cannot
    // give, spends the instruction budget or faults. Running again goes on from there.
    Stop run();
    Stop lastStop() const { return lastStop_; }
    // What went wrong, for a failure message: the fault, or where the budget ran out.
    const std::string& problem() const { return problem_; }
    bool ended() const { return ended_; }

    // The program's one segment (the prefix's), read and written by offset.
    std::uint16_t programSegment() const { return options_.pspSegment; }
    std::uint8_t byteAt(std::uint16_t offset) const;
    std::uint16_t wordAt(std::uint16_t offset) const;
    void setByte(std::uint16_t offset, std::uint8_t value);
    void setWord(std::uint16_t offset, std::uint16_t value);
    std::vector<std::uint8_t> bytesAt(std::uint16_t offset, std::size_t count) const;
    void setBytes(std::uint16_t offset, std::span<const std::uint8_t> bytes);
    // Any memory of the PC, by segment and offset.
    std::vector<std::uint8_t> bytesIn(std::uint16_t segment, std::uint16_t offset,
                                      std::size_t count) const;

    // The CPU, for runners that restart the program at a place of their own.
    std::uint16_t instructionPointer() const;
    void setInstructionPointer(std::uint16_t ip);
    std::uint16_t stackPointer() const;
    void setStackPointer(std::uint16_t sp);
    Registers registers() const;
    void setRegisters(const Registers& saved);
    // Stops the next run when execution reaches offset ip of the program's segment.
    void stopAt(std::optional<std::uint16_t> ip) { stopAt_ = ip; }
    bool stoppedAtMark() const { return stoppedAtMark_; }
    // Calls back the first time (per arming) execution reaches the offset; for runners that
    // learn the stack depth of a loop's head.
    void watch(std::uint16_t ip) { watched_[ip] = std::nullopt; }
    std::optional<std::uint16_t> stackAtWatch(std::uint16_t ip) const;

    const CpuCounters& counters() const { return counters_; }
    void clearCounters() { counters_ = {}; }
    const std::vector<ExecRecord>& execs() const { return execs_; }
    const std::vector<std::uint16_t>& memoryResizes() const { return resizes_; }
    // Instructions that an 8086 does not have, with where they stood.
    const std::vector<std::string>& newerInstructions() const { return newerInstructions_; }

    platform::EmulatedMachine& machine() { return machine_; }

  private:
    friend struct Hooks;
    void load(std::span<const std::uint8_t> mzFile);
    void buildPrefix(std::uint16_t environmentSegment);
    void hookEverything();
    void serveInterrupt(std::uint32_t number);
    void waitForMoreKeys();
    void serveVideo();
    void serveKeyboard();
    void serveTime();
    void serveDos();
    void serveExec();
    void serveFile(std::uint8_t function);
    void onCode(std::uint64_t address);
    void onVideoWrite(std::uint64_t address, int size, std::int64_t value);
    std::uint32_t onPortRead(std::uint32_t port);
    std::array<std::uint8_t, 2> shownHalves(std::uint16_t segment, std::uint16_t offset) const;
    void stopWith(Stop why, std::string problem = {});
    void checkInstruction(std::uint64_t address);

    std::uint16_t reg(int id) const;
    void setReg(int id, std::uint16_t value);
    std::uint8_t high(int id) const { return static_cast<std::uint8_t>(reg(id) >> 8); }
    std::uint8_t low(int id) const { return static_cast<std::uint8_t>(reg(id) & 0xFF); }
    void setCarry(bool on);
    void setZero(bool on);
    std::uint8_t linearByte(std::uint32_t address) const;
    std::string zeroEnded(std::uint16_t segment, std::uint16_t offset, std::size_t limit) const;
    std::uint32_t linear(std::uint16_t segment, std::uint16_t offset) const {
        return (static_cast<std::uint32_t>(segment) << 4) + offset;
    }

    platform::EmulatedMachine& machine_;
    DosOptions options_;
    uc_struct* cpu_ = nullptr;
    Stop lastStop_ = Stop::Ended;
    std::optional<Stop> stopping_;
    std::string problem_;
    bool ended_ = false;
    std::uint64_t runStartInstructions_ = 0;
    std::optional<std::uint16_t> stopAt_;
    bool stoppedAtMark_ = false;
    std::map<std::uint16_t, std::optional<std::uint16_t>> watched_;
    std::uint8_t crtStatus_ = 0;
    std::uint16_t shownSegment_ = 0xB800;
    CpuCounters counters_;
    std::vector<ExecRecord> execs_;
    std::vector<std::uint16_t> resizes_;
    std::uint16_t blockParagraphs_ = 0x1000;
    std::vector<bool> checkedAddresses_;
    std::vector<std::string> newerInstructions_;
};

const char* nameOf(Stop stop);

}  // namespace selfdoc::testing::dos
