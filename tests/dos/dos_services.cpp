// The services of the DOS machine: the BIOS and DOS interrupts a program calls, each carried
// out by the EmulatedMachine with the registers and flags the interrupt returns.
#include <unicorn/unicorn.h>

#include "dos/dos_machine.h"
#include "dos/dos_machine_detail.h"

namespace selfdoc::testing::dos {

using detail::check;
using detail::closeSucceeded;
using detail::hex;
using detail::intInstruction;

namespace {

// The machine's keyboard has closed while the program waits in an INT: the service stops
// the emulation from wherever it stands, as the clock passing its stop tick does.
struct KeysRanOut {};

// Unwraps a key read, or leaves the service by exception when the keyboard has closed. The
// reference reaches into the result passed in, so callers copy the value within the same
// statement, while a temporary result still exists.
template <typename T>
const T& keyOrStop(const platform::KeyResult<T>& read) {
    if (read.closed()) {
        throw KeysRanOut{};
    }
    return *read;
}

}  // namespace

// Counts the call, hands it to the service of its interrupt and turns every way a service can
// break off into a stop of the machine. A closed keyboard or a stopped clock leaves the program
// waiting, to be resumed later; other standard exceptions become a fault that carries their text.
void DosMachine::serveInterrupt(std::uint32_t number) {
    // Read before any service runs, because the services put their results into AX.
    const std::uint8_t function = high(UC_X86_REG_AX);
    const bool bios = number == 0x10 || number == 0x16 || number == 0x1A;
    const bool dos = number == 0x20 || number == 0x21 || number == 0x28;
    if (!bios && !dos) {
        stopWith(Stop::Fault, "interrupt " + hex(number, 2) + " (no DOS program calls it here)");
        return;
    }
    // Counted before the service runs, so an INT that finds no key is counted again each time it
    // is retried.
    ++(bios ? counters_.biosCalls : counters_.dosCalls);
    // INT 20h and INT 28h take no function in AH; what AH happens to hold would scatter their
    // counts over meaningless keys.
    const bool hasFunctions = number != 0x20 && number != 0x28;
    ++counters_.callsByService[hex(number, 2) + (hasFunctions ? "/" + hex(function, 2) : "")];
    try {
        switch (number) {
            case 0x10:
                serveVideo();
                break;
            case 0x16:
                serveKeyboard();
                break;
            case 0x1A:
                serveTime();
                break;
            case 0x20:
                // INT 20h carries no exit code, so the program ends with 0; function 4Ch of INT
                // 21h passes the one in AL.
                machine_.endProgram(0);
                ended_ = true;
                stopWith(Stop::Ended);
                break;
            case 0x28:
                // The DOS idle call says nothing of what the program waits for; the
                // emulated machine takes one tick whatever the condition.
                machine_.idle({});
                break;
            default:
                serveDos();
                break;
        }
    } catch (const KeysRanOut&) {
        waitForMoreKeys();
    } catch (const platform::ClockStopped&) {
        waitForMoreKeys();
    } catch (const std::exception& error) {
        stopWith(Stop::Fault, error.what());
    }
}

// The program waits for a key that cannot come yet: the INT runs again on resume.
void DosMachine::waitForMoreKeys() {
    // IP already stands behind the two-byte INT: from 0150h it goes back to 014Eh.
    const auto ip = static_cast<std::uint16_t>(reg(UC_X86_REG_IP) - 2);
    // Step back only if an INT really stands there; otherwise IP is left alone, since resuming in
    // the middle of some other instruction would run garbage.
    if (linearByte(linear(reg(UC_X86_REG_CS), ip)) == intInstruction) {
        setReg(UC_X86_REG_IP, ip);
    }
    stopWith(Stop::KeysRanOut);
}

void DosMachine::serveVideo() {
    using platform::Window;
    const int ah = high(UC_X86_REG_AX);
    const int al = low(UC_X86_REG_AX);
    const int ch = high(UC_X86_REG_CX);
    const int cl = low(UC_X86_REG_CX);
    const int dh = high(UC_X86_REG_DX);
    const int dl = low(UC_X86_REG_DX);
    switch (ah) {
        case 0x0F: {
            const std::uint8_t mode = machine_.videoMode();
            // Remembers which segment the program is being told is on show: B000h for mode 7,
            // B800h for the others.
            shownSegment_ = mode == 7 ? 0xB000 : 0xB800;
            // AH is the number of columns, 50h or 80, and AL the mode, so mode 3 returns 5003h.
            // Clearing BH next reports page 0 and keeps BL.
            setReg(UC_X86_REG_AX, static_cast<std::uint16_t>(0x5000 | mode));
            setReg(UC_X86_REG_BX, static_cast<std::uint16_t>(reg(UC_X86_REG_BX) & 0x00FF));
            break;
        }
        case 0x02:
            machine_.setCursor({dh, dl});
            break;
        case 0x03: {
            const platform::CursorPosition at = machine_.cursor();
            setReg(UC_X86_REG_DX, static_cast<std::uint16_t>(at.row << 8 | at.column));
            setReg(UC_X86_REG_CX, 0x0607);
            break;
        }
        case 0x06:
            // The window is given as top, left, bottom, right from CX and DX; AL is the number of
            // lines and BH the attribute for the emptied rows.
            machine_.scrollWindowUp(Window{ch, cl, dh, dl}, al, high(UC_X86_REG_BX));
            break;
        case 0x07:
            machine_.scrollWindowDown(Window{ch, cl, dh, dl}, al, high(UC_X86_REG_BX));
            break;
        case 0x09:
            machine_.writeCharacter(static_cast<std::uint8_t>(al), low(UC_X86_REG_BX),
                                    reg(UC_X86_REG_CX));
            break;
        case 0x0E:
            machine_.teletype(static_cast<std::uint8_t>(al));
            break;
        default:
            stopWith(Stop::Fault, "video BIOS function " + hex(unsigned(ah), 2));
    }
}

void DosMachine::serveKeyboard() {
    const std::uint8_t function = high(UC_X86_REG_AX);
    if (function == 0x00) {
        // When the keyboard has closed, this throws before AX is written, so the retried INT still
        // finds function 0 in AH.
        const platform::Key key = keyOrStop(machine_.waitKey());
        setReg(UC_X86_REG_AX, static_cast<std::uint16_t>(key.scanCode << 8 | key.character));
    } else if (function == 0x01) {
        // Three outcomes: a closed keyboard throws, no key yet sets the zero flag and leaves AX as
        // it was, and a waiting key clears the flag and is returned in AX.
        const std::optional<platform::Key> key = keyOrStop(machine_.peekKey());
        setZero(!key);
        if (key) {
            setReg(UC_X86_REG_AX, static_cast<std::uint16_t>(key->scanCode << 8 | key->character));
        }
    } else {
        stopWith(Stop::Fault, "keyboard BIOS function " + hex(function, 2));
    }
}

void DosMachine::serveTime() {
    if (high(UC_X86_REG_AX) != 0x00) {
        stopWith(Stop::Fault, "time BIOS function " + hex(high(UC_X86_REG_AX), 2));
        return;
    }
    const std::uint32_t ticks = machine_.tickCount();
    // The 32-bit count is split with its high word in CX: 12350h gives CX 0001h and DX 2350h. AL,
    // the midnight flag, is returned as 0.
    setReg(UC_X86_REG_CX, static_cast<std::uint16_t>(ticks >> 16));
    setReg(UC_X86_REG_DX, static_cast<std::uint16_t>(ticks & 0xFFFF));
    setReg(UC_X86_REG_AX, static_cast<std::uint16_t>(reg(UC_X86_REG_AX) & 0xFF00));
}

void DosMachine::serveDos() {
    const std::uint8_t function = high(UC_X86_REG_AX);
    switch (function) {
        case 0x09: {
            const std::uint16_t segment = reg(UC_X86_REG_DS);
            std::vector<std::uint8_t> text;
            // The offset is wider than 16 bits so that a string without a '$' ends the loop at the
            // segment's end; a 16-bit counter would wrap to 0 and never stop. The '$' itself is
            // passed on with the text.
            for (std::uint32_t offset = reg(UC_X86_REG_DX); offset < 0x10000; ++offset) {
                text.push_back(linearByte(linear(segment, static_cast<std::uint16_t>(offset))));
                if (text.back() == '$') {
                    break;
                }
            }
            machine_.printString(text);
            break;
        }
        case 0x3C:
        case 0x3D:
        case 0x40:
        case 0x3E:
            serveFile(function);
            break;
        case 0x4A:
            resizes_.push_back(reg(UC_X86_REG_BX));
            // Every request is recorded and granted, but only one for the program's own block
            // changes the size that serveExec later takes as the limit of its memory.
            if (reg(UC_X86_REG_ES) == options_.pspSegment) {
                blockParagraphs_ = reg(UC_X86_REG_BX);
            }
            setCarry(false);
            break;
        case 0x4B:
            serveExec();
            break;
        case 0x4C:
            machine_.endProgram(low(UC_X86_REG_AX));
            ended_ = true;
            stopWith(Stop::Ended);
            break;
        default:
            stopWith(Stop::Fault, "DOS function " + hex(function, 2));
    }
}

void DosMachine::serveFile(std::uint8_t function) {
    // File functions report by the carry flag: set with an error code in AX, or clear with the
    // result there.
    const auto fail = [this](std::uint16_t code) {
        setReg(UC_X86_REG_AX, code);
        setCarry(true);
    };
    const auto opened = [this, &fail](std::optional<platform::FileHandle> handle) {
        if (!handle) {
            fail(0x05);  // access denied
            return;
        }
        setReg(UC_X86_REG_AX, static_cast<std::uint16_t>(*handle));
        setCarry(false);
    };
    const std::string name = zeroEnded(reg(UC_X86_REG_DS), reg(UC_X86_REG_DX), 128);
    if (function == 0x3C) {
        opened(machine_.createFile(name));
    } else if (function == 0x3D) {
        opened(machine_.openFile(name));
    } else if (function == 0x40) {
        // CX is the byte count, so one call writes at most 65535 bytes; AX then returns the number
        // that writeFile reports.
        std::vector<std::uint8_t> bytes(reg(UC_X86_REG_CX));
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            bytes[i] = linearByte(linear(reg(UC_X86_REG_DS), reg(UC_X86_REG_DX)) +
                                  static_cast<std::uint32_t>(i));
        }
        setReg(UC_X86_REG_AX,
               static_cast<std::uint16_t>(machine_.writeFile(reg(UC_X86_REG_BX), bytes)));
        setCarry(false);
    } else if (closeSucceeded(machine_, reg(UC_X86_REG_BX))) {
        setCarry(false);
    } else {
        fail(0x06);  // invalid handle
    }
}

// Load and execute: the command tail reaches the machine without its "/C ". DOS then takes
// back what a shrink freed, and returns with only CS:IP as they were.
void DosMachine::serveExec() {
    if (low(UC_X86_REG_AX) != 0x00) {
        stopWith(Stop::Fault, "EXEC subfunction " + hex(low(UC_X86_REG_AX), 2));
        return;
    }
    ExecRecord exec;
    exec.program = zeroEnded(reg(UC_X86_REG_DS), reg(UC_X86_REG_DX), 128);
    // The parameter block at ES:BX holds the environment segment at 0, the command tail's offset
    // at 2 and segment at 4, then two far pointers to file control blocks, at 6 and 10.
    const std::uint32_t block = linear(reg(UC_X86_REG_ES), reg(UC_X86_REG_BX));
    const auto word = [this, block](std::uint32_t at) {
        return static_cast<std::uint16_t>(linearByte(block + at) |
                                          (linearByte(block + at + 1) << 8));
    };
    exec.environmentSegment = word(0);
    const std::uint32_t tail = linear(word(4), word(2));
    for (int i = 0; i < 2; ++i) {
        exec.fcbOffsets[i] = word(static_cast<std::uint32_t>(6 + 4 * i));
        exec.fcbSegments[i] = word(static_cast<std::uint32_t>(8 + 4 * i));
    }
    const std::uint8_t length = linearByte(tail);
    // The tail is a count byte and then its text. It ends at the count, at a carriage return or
    // after 127 characters, whichever comes first.
    for (std::uint32_t i = 1; i <= length && i < 128; ++i) {
        const std::uint8_t byte = linearByte(tail + i);
        if (byte == 0x0D) {
            break;
        }
        exec.commandTail.push_back(static_cast<char>(byte));
    }
    // Only this view loses the prefix. The record keeps "/C echo hi" while the machine runs "echo
    // hi".
    std::string_view text = exec.commandTail;
    if (text.starts_with("/C ")) {
        text.remove_prefix(3);
    }
    const bool started = machine_.runCommand(text);
    // Recorded whether or not the command started, so a refused one can still be seen in execs().
    execs_.push_back(exec);
    // 1000h paragraphs are the full 64 KB, so nothing was freed unless the block is smaller. After
    // a shrink to 0800h, the upper 8000h bytes of the segment are filled, and a program that still
    // keeps data or its stack there loses them.
    if (options_.execOverwritesFreedMemory && blockParagraphs_ < 0x1000) {
        const std::uint32_t from = linear(options_.pspSegment, 0) + blockParagraphs_ * 16U;
        const std::vector<std::uint8_t> child(linear(options_.pspSegment, 0) + 0x10000 - from,
                                              0xE5);
        check(uc_mem_write(cpu_, from, child.data(), child.size()), "running the child");
    }
    if (options_.execScramblesRegisters) {
        // AX is missing here because it carries the result, set below. A program that counts on
        // any of these after EXEC, its stack segment included, must reload them itself.
        for (const int id :
             {UC_X86_REG_BX, UC_X86_REG_CX, UC_X86_REG_DX, UC_X86_REG_SI, UC_X86_REG_DI,
              UC_X86_REG_BP, UC_X86_REG_DS, UC_X86_REG_ES, UC_X86_REG_SS}) {
            setReg(id, 0x5A5A);
        }
        setReg(UC_X86_REG_SP, 0xFFF0);  // high, so that a push on it lands outside the program
    }
    setReg(UC_X86_REG_AX, started ? 0 : 0x02);  // file not found
    setCarry(!started);
}

}  // namespace selfdoc::testing::dos
