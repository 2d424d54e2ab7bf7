// The DOS machine: loading the MZ file, and the hooks through which the emulated CPU's
// interrupts, video stores and port reads reach the EmulatedMachine.
#include "dos/dos_machine.h"

#include <unicorn/unicorn.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "dos/dos_machine_detail.h"

namespace selfdoc::testing::dos {
namespace {

// Runs a DOS program inside Unicorn and passes what it does on to the EmulatedMachine. The
// constructor maps 1 MB, places and relocates the program behind its prefix, sets the start
// registers and then installs the hooks. From there run() starts the CPU at the current CS:IP, and
// the hooks count instructions, forward video stores, answer port reads and detect faults. A hook
// ends a run through stopWith, which keeps the first reason in stopping_ and asks Unicorn to stop;
// run() then reports that reason. Registers and memory stay in the CPU between runs, so a later
// run() goes on from the same place.
constexpr std::uint32_t memorySize = 0x100000;
constexpr std::uint32_t videoMemoryStart = 0xB0000;
constexpr std::uint32_t videoMemoryEnd = 0xBFFFF;
constexpr std::uint32_t neverReached = 0x40000000;  // past the 1 MB every 8086 address is in
// A segment, not a byte address: A000h * 16 is A0000h, the 640 KB line. The loader checks the
// program's size against it and the prefix tells it to the program.
constexpr std::uint16_t topOfMemory = 0xA000;

using detail::check;
using detail::hex;
using detail::intInstruction;

// Reads a little-endian word without a bounds check, so the caller must know that offset + 1 is
// inside the file.
std::uint16_t fileWord(std::span<const std::uint8_t> file, std::size_t offset) {
    return static_cast<std::uint16_t>(file[offset] | (file[offset + 1] << 8));
}

// Opcodes that came with the 80186 and later: an 8086 would not run them as meant.
bool newerThan8086(std::uint8_t opcode) {
    // For example, C0h and C1h shift by an immediate count, C8h and C9h are ENTER and LEAVE, and
    // 0Fh opens the two-byte opcodes.
    return opcode == 0x0F || (opcode >= 0x60 && opcode <= 0x6F) || opcode == 0xC0 ||
           opcode == 0xC1 || opcode == 0xC8 || opcode == 0xC9 || opcode == 0xD6 || opcode == 0xF1;
}

bool isPrefix(std::uint8_t byte) {
    // The four segment overrides (ES, CS, SS, DS), then LOCK, REPNE and REP.
    return byte == 0x26 || byte == 0x2E || byte == 0x36 || byte == 0x3E || byte == 0xF0 ||
           byte == 0xF2 || byte == 0xF3;
}

}  // namespace

// The C callbacks Unicorn calls; each hands over to the machine and lets no exception out.
struct Hooks {
    static void interrupt(uc_engine*, std::uint32_t number, void* self) {
        static_cast<DosMachine*>(self)->serveInterrupt(number);
    }
    static void code(uc_engine*, std::uint64_t address, std::uint32_t, void* self) {
        static_cast<DosMachine*>(self)->onCode(address);
    }
    static void videoWrite(uc_engine*, uc_mem_type, std::uint64_t address, int size,
                           std::int64_t value, void* self) {
        static_cast<DosMachine*>(self)->onVideoWrite(address, size, value);
    }
    static std::uint32_t portRead(uc_engine*, std::uint32_t port, int, void* self) {
        return static_cast<DosMachine*>(self)->onPortRead(port);
    }
    static void portWrite(uc_engine*, std::uint32_t port, int, std::uint32_t, void* self) {
        static_cast<DosMachine*>(self)->stopWith(Stop::Fault, "a write to port " + hex(port));
    }
    static void strayWrite(uc_engine*, uc_mem_type, std::uint64_t address, int, std::int64_t,
                           void* self) {
        static_cast<DosMachine*>(self)->stopWith(
            Stop::Fault, "a write outside the program's memory, at " + hex(unsigned(address), 5));
    }
    static bool unmapped(uc_engine*, uc_mem_type, std::uint64_t address, int, std::int64_t,
                         void* self) {
        static_cast<DosMachine*>(self)->stopWith(
            Stop::Fault, "an access outside the PC's memory at " + hex(unsigned(address), 8));
        // False tells Unicorn that the access was not made good, so emulation ends with an error.
        // The reason recorded just above is the one run() reports.
        return false;
    }
};

// The switch has no default, so a compiler can warn when a new Stop value is not named here.
const char* nameOf(Stop stop) {
    switch (stop) {
        case Stop::Ended:
            return "ended";
        case Stop::KeysRanOut:
            return "waiting for a key";
        case Stop::BudgetSpent:
            return "instruction budget spent";
        case Stop::Fault:
            return "fault";
        case Stop::AtMark:
            return "at the mark";
    }
    return "?";
}

DosMachine::DosMachine(platform::EmulatedMachine& machine, std::span<const std::uint8_t> mzFile,
                       DosOptions options)
    : machine_(machine), options_(std::move(options)), checkedAddresses_(memorySize, false) {
    // The order matters: load() writes the program through cpu_ into memory that must already be
    // mapped.
    check(uc_open(UC_ARCH_X86, UC_MODE_16, &cpu_), "starting the emulated CPU");
    check(uc_mem_map(cpu_, 0, memorySize, UC_PROT_ALL), "mapping memory");
    load(mzFile);
    hookEverything();
}

DosMachine::~DosMachine() {
    uc_close(cpu_);
}

void DosMachine::hookEverything() {
    // One handle serves all the hooks because none is removed singly; they last until the engine
    // is closed. A range whose begin (1) is above its end (0) means every address to Unicorn.
    uc_hook handle{};
    check(uc_hook_add(cpu_, &handle, UC_HOOK_INTR, reinterpret_cast<void*>(&Hooks::interrupt), this,
                      1, 0),
          "hooking interrupts");
    check(
        uc_hook_add(cpu_, &handle, UC_HOOK_CODE, reinterpret_cast<void*>(&Hooks::code), this, 1, 0),
        "hooking instructions");
    check(uc_hook_add(cpu_, &handle, UC_HOOK_MEM_WRITE, reinterpret_cast<void*>(&Hooks::videoWrite),
                      this, videoMemoryStart, videoMemoryEnd),
          "hooking video memory");
    check(uc_hook_add(cpu_, &handle, UC_HOOK_INSN, reinterpret_cast<void*>(&Hooks::portRead), this,
                      1, 0, UC_X86_INS_IN),
          "hooking port reads");
    check(uc_hook_add(cpu_, &handle, UC_HOOK_INSN, reinterpret_cast<void*>(&Hooks::portWrite), this,
                      1, 0, UC_X86_INS_OUT),
          "hooking port writes");
    check(uc_hook_add(cpu_, &handle, UC_HOOK_MEM_UNMAPPED,
                      reinterpret_cast<void*>(&Hooks::unmapped), this, 1, 0),
          "hooking unmapped memory");
    // A program owns its 64 KB segment and the video memory; a store anywhere else (the
    // interrupt table, the BIOS data, DOS, its environment, free memory) is a fault.
    const std::uint32_t own = linear(options_.pspSegment, 0);
    // With the prefix at 1000h, own is 10000h, and the ranges are 0-FFFFh, 20000h-AFFFFh and
    // C0000h-FFFFFh. What they leave out is the program's segment and the video memory.
    const std::pair<std::uint32_t, std::uint32_t> foreign[] = {
        {0, own - 1}, {own + 0x10000, videoMemoryStart - 1}, {videoMemoryEnd + 1, memorySize - 1}};
    for (const auto& [first, last] : foreign) {
        check(uc_hook_add(cpu_, &handle, UC_HOOK_MEM_WRITE,
                          reinterpret_cast<void*>(&Hooks::strayWrite), this, first, last),
              "hooking stray writes");
    }
}

// As DOS loads an MZ file: the load module behind a 256-byte prefix, relocated, with the
// registers the header asks for and DS = ES = the prefix.
void DosMachine::load(std::span<const std::uint8_t> file) {
    // The fixed header fields read below all lie within these 1Ch bytes, which is why fileWord
    // needs no further check for them.
    if (file.size() < 0x1C || file[0] != 'M' || file[1] != 'Z') {
        throw std::invalid_argument("not an MZ file");
    }
    const std::size_t pages = fileWord(file, 4);
    const std::size_t lastPage = fileWord(file, 2);
    const std::size_t headerBytes = std::size_t{fileWord(file, 8)} * 16;
    // The page count includes the last, perhaps partial, page, and a last-page size of 0 means a
    // full one. Three pages with 100h bytes in the last give 2 * 512 + 256 = 1280 bytes; with 0
    // they give 1536.
    std::size_t imageBytes = pages == 0 ? 0 : (pages - 1) * 512 + (lastPage == 0 ? 512 : lastPage);
    // A header that promises more than the file holds is cut to the file, so the copy below cannot
    // read past its end.
    imageBytes = std::min(imageBytes, file.size());
    // Without this test the unsigned subtraction below would wrap to a huge module size.
    if (headerBytes > imageBytes) {
        throw std::invalid_argument("the MZ header is longer than the file");
    }
    const std::size_t moduleBytes = imageBytes - headerBytes;
    // Rounded up to whole paragraphs: 17 bytes take 2.
    const std::size_t moduleParagraphs = (moduleBytes + 15) / 16;
    const std::uint16_t psp = options_.pspSegment;
    // The prefix is 256 bytes, which is 10h paragraphs.
    const std::uint16_t loadSegment = static_cast<std::uint16_t>(psp + 0x10);
    // The word at 0Ah is the extra memory, in paragraphs, that the program needs beyond its
    // module. With the prefix at 1000h the module starts at 1010h, so both together may take up to
    // 8FF0h paragraphs.
    if (moduleParagraphs + fileWord(file, 0x0A) > std::size_t{topOfMemory} - loadSegment) {
        throw std::invalid_argument("the program needs more memory than DOS has free");
    }
    check(uc_mem_write(cpu_, linear(loadSegment, 0), file.data() + headerBytes, moduleBytes),
          "loading the program");
    const std::size_t relocations = fileWord(file, 6);
    const std::size_t table = fileWord(file, 0x18);
    // Each entry is an offset word and then a segment word relative to the module. The loop ends
    // early where the table would run past the end of the file.
    for (std::size_t i = 0; i < relocations && table + 4 * i + 4 <= file.size(); ++i) {
        const std::uint16_t offset = fileWord(file, table + 4 * i);
        const auto segment =
            static_cast<std::uint16_t>(fileWord(file, table + 4 * i + 2) + loadSegment);
        const std::uint32_t at = linear(segment, offset);
        const auto word = static_cast<std::uint16_t>(linearByte(at) | (linearByte(at + 1) << 8));
        // The word is read back from emulated memory, so the module must be in place first. A
        // stored segment of 0005h becomes 1015h when the module is loaded at 1010h.
        const auto moved = static_cast<std::uint16_t>(word + loadSegment);
        check(uc_mem_write(cpu_, at, &moved, 2), "relocating");
    }
    // 20h paragraphs leave 512 bytes below the prefix, the same limit that buildPrefix enforces;
    // the two must change together.
    const auto environmentSegment = static_cast<std::uint16_t>(psp - 0x20);
    buildPrefix(environmentSegment);
    // The header's CS and SS count from the module, and the sum wraps at 16 bits. That is how a
    // program can start in its prefix's segment: FFF0h + 1010h gives 1000h.
    setReg(UC_X86_REG_CS, static_cast<std::uint16_t>(loadSegment + fileWord(file, 0x16)));
    setReg(UC_X86_REG_IP, fileWord(file, 0x14));
    setReg(UC_X86_REG_SS, static_cast<std::uint16_t>(loadSegment + fileWord(file, 0x0E)));
    setReg(UC_X86_REG_SP, fileWord(file, 0x10));
    setReg(UC_X86_REG_DS, psp);
    setReg(UC_X86_REG_ES, psp);
}

void DosMachine::buildPrefix(std::uint16_t environmentSegment) {
    std::vector<std::uint8_t> environment;
    for (const std::string& entry : options_.environment) {
        environment.insert(environment.end(), entry.begin(), entry.end());
        environment.push_back(0);
    }
    // The zero after the last string's own zero makes the empty string that ends the list.
    environment.push_back(0);
    // DOS 3 and later: a count word and the program's own path.
    const std::string self = "C:\\DOC.EXE";
    environment.push_back(1);
    environment.push_back(0);
    environment.insert(environment.end(), self.begin(), self.end());
    environment.push_back(0);
    // A longer block would run into the prefix. The default strings, the count word and the path
    // take 49 of the 512 bytes.
    if (environment.size() > 0x200) {
        throw std::invalid_argument("the environment does not fit below the prefix");
    }
    check(uc_mem_write(cpu_, linear(environmentSegment, 0), environment.data(), environment.size()),
          "writing the environment");

    std::array<std::uint8_t, 256> prefix{};
    // INT 20h stands at offset 0, so a program that returns or jumps there ends.
    prefix[0x00] = intInstruction;
    prefix[0x01] = 0x20;
    prefix[0x02] = topOfMemory & 0xFF;
    prefix[0x03] = topOfMemory >> 8;
    prefix[0x2C] = environmentSegment & 0xFF;
    prefix[0x2D] = environmentSegment >> 8;
    // INT 21h followed by a far return lets a program call DOS with a far call to offset 50h.
    prefix[0x50] = intInstruction;
    prefix[0x51] = 0x21;
    prefix[0x52] = 0xCB;  // retf
    // The drive byte stays 0, the default drive; the 11 blanks are an empty name of 8 characters
    // and extension of 3.
    for (const std::size_t fcb : {0x5C, 0x6C}) {
        std::fill_n(prefix.begin() + static_cast<std::ptrdiff_t>(fcb + 1), 11, ' ');
    }
    // The length byte at 80h is already 0 from the array's initialisation; only the closing CR has
    // to be set.
    prefix[0x81] = 0x0D;  // an empty command tail
    check(uc_mem_write(cpu_, linear(options_.pspSegment, 0), prefix.data(), prefix.size()),
          "writing the program segment prefix");
}

Stop DosMachine::run() {
    // An ended program is not started again, and the problem text and counters stay as they were.
    if (ended_) {
        return lastStop_ = Stop::Ended;
    }
    // The previous stop must be cleared before starting: stopWith keeps an existing reason, and
    // onCode would halt at the first instruction.
    stopping_.reset();
    stoppedAtMark_ = false;
    problem_.clear();
    // The counters add up over several runs, so the budget and the mark are measured from this
    // starting value.
    runStartInstructions_ = counters_.instructions;
    const std::uint32_t start = linear(reg(UC_X86_REG_CS), reg(UC_X86_REG_IP));
    // The two zeros set no time limit and no instruction limit in Unicorn; onCode enforces the
    // budget.
    const uc_err status = uc_emu_start(cpu_, start, neverReached, 0, 0);
    // A reason given by a hook wins over Unicorn's status, as it says more: an unmapped access has
    // already recorded its address.
    if (status != UC_ERR_OK && !stopping_) {
        stopWith(Stop::Fault, std::string(uc_strerror(status)));
    }
    if (!stopping_) {
        stopWith(Stop::Fault, "the CPU stopped by itself");
    }
    lastStop_ = *stopping_;
    // Stops without a text, such as reaching the mark, leave the problem empty instead of holding
    // just a place.
    if (!problem_.empty()) {
        problem_ += " (at " + hex(reg(UC_X86_REG_CS)) + ":" + hex(reg(UC_X86_REG_IP)) + ")";
    }
    return lastStop_;
}

// The first reason wins, since later ones may only follow from it. The stop itself is requested on
// every call.
void DosMachine::stopWith(Stop why, std::string problem) {
    if (!stopping_) {
        stopping_ = why;
        problem_ = std::move(problem);
    }
    uc_emu_stop(cpu_);
}

void DosMachine::onCode(std::uint64_t address) {
    // A stop asked for inside an interrupt takes effect here, before the next instruction.
    if (stopping_) {
        uc_emu_stop(cpu_);
        return;
    }
    ++counters_.instructions;
    // Each linear address is examined only the first time it is executed, which keeps loops cheap.
    // Code written over it later is not examined again.
    if (!checkedAddresses_[address]) {
        checkedAddresses_[address] = true;
        checkInstruction(address);
    }
    const std::uint16_t ip = reg(UC_X86_REG_IP);
    // SP values can be compared only within one segment, so other stacks are left out.
    if (reg(UC_X86_REG_SS) == options_.pspSegment) {
        counters_.lowestStack = std::min(counters_.lowestStack, reg(UC_X86_REG_SP));
    }
    if (reg(UC_X86_REG_CS) == options_.pspSegment) {
        // The first instruction of a run is exempt, so that a run resumed at the mark can leave
        // it. Starting with 100 counted, that instruction makes 101 and passes; the next arrival
        // at the mark, at 102 or later, stops.
        if (stopAt_ && *stopAt_ == ip && counters_.instructions > runStartInstructions_ + 1) {
            stoppedAtMark_ = true;
            --counters_.instructions;  // it runs when the program goes on
            stopWith(Stop::AtMark);
            return;
        }
        const auto watch = watched_.find(ip);
        // Only the first arrival stores SP; later ones leave it alone until watch() arms the
        // offset again. A stop at the mark returns before this, so it records nothing.
        if (watch != watched_.end() && !watch->second) {
            watch->second = reg(UC_X86_REG_SP);
        }
    }
    // With a budget of 20,000,000 the stop comes when instruction 20,000,001 is counted.
    if (counters_.instructions - runStartInstructions_ > options_.instructionBudget) {
        stopWith(Stop::BudgetSpent, "the program ran " +
                                        std::to_string(options_.instructionBudget) +
                                        " instructions without ending or waiting for a key");
    }
}

void DosMachine::checkInstruction(std::uint64_t address) {
    std::uint32_t at = static_cast<std::uint32_t>(address);
    // Skips at most four prefix bytes to find the opcode: F3h 6Ch is judged by 6Ch. The place
    // reported below is still that of the first prefix.
    while (isPrefix(linearByte(at)) && at < address + 4) {
        ++at;
    }
    const std::uint8_t opcode = linearByte(at);
    // The list stops growing at 32 entries, so its length is not a full count.
    if (newerThan8086(opcode) && newerInstructions_.size() < 32) {
        newerInstructions_.push_back("opcode " + hex(opcode, 2) + " at " + hex(reg(UC_X86_REG_CS)) +
                                     ":" + hex(reg(UC_X86_REG_IP)));
    }
}

// Stores into B000h-BFFFh reach the machine as whole cell words, as the program's stores
// would land in video memory; a byte store keeps the other half of its word.
void DosMachine::onVideoWrite(std::uint64_t address, int size, std::int64_t value) {
    ++counters_.videoStores;
    const auto first = static_cast<std::uint32_t>(address);
    const std::uint32_t last = first + static_cast<std::uint32_t>(size) - 1;
    // Starts at the even address at or below the store and covers every word it touches. A
    // two-byte store at B8001h gives two words: B8000h takes the value's low byte as its high
    // half, and B8002h takes the value's high byte as its low half. The other halves come from
    // shownHalves.
    for (std::uint32_t word = first & ~1U; word <= last; word += 2) {
        // The mono buffer's segment below B8000h and the colour one from there on keep the offset
        // under 8000h.
        const std::uint16_t segment = word < 0xB8000 ? 0xB000 : 0xB800;
        const auto offset = static_cast<std::uint16_t>(word - linear(segment, 0));
        const std::array<std::uint8_t, 2> shown = shownHalves(segment, offset);
        std::uint8_t halves[2];
        for (std::uint32_t half = 0; half < 2; ++half) {
            const std::uint32_t at = word + half;
            halves[half] = (at >= first && at <= last)
                               ? static_cast<std::uint8_t>(value >> (8 * (at - first)))
                               : shown[half];
        }
        // An exception must not unwind through Unicorn's C frames, so a store the machine rejects
        // becomes a fault.
        try {
            machine_.storeVideoWord(segment, offset,
                                    static_cast<std::uint16_t>(halves[0] | (halves[1] << 8)));
        } catch (const std::exception& error) {
            stopWith(Stop::Fault, error.what());
        }
    }
}

// What a cell word holds now: the machine's cell where the word is on the screen shown (the
// BIOS writes only there), else the memory. The shown segment is the one of the mode the
// program last read.
std::array<std::uint8_t, 2> DosMachine::shownHalves(std::uint16_t segment,
                                                    std::uint16_t offset) const {
    // Two bytes make a cell, so offset / 2 is its index. With 80 columns, offset A2h is cell 81,
    // which is row 1, column 1. The character is the low half and the attribute the high half.
    if (segment == shownSegment_ && offset / 2 < platform::CellScreen::cellCount) {
        const platform::Cell& cell = machine_.screen().at(offset / 2 / platform::screenColumns,
                                                          offset / 2 % platform::screenColumns);
        return {cell.character, cell.attribute};
    }
    return {linearByte(linear(segment, offset)), linearByte(linear(segment, offset) + 1)};
}

// The CRT status register: bit 0 (display enable off) and bit 3 (vertical retrace) flip at
// every read, so that each wait for a change of bit 0 ends at its next read.
std::uint32_t DosMachine::onPortRead(std::uint32_t port) {
    ++counters_.portReads;
    if (port == 0x3DA || port == 0x3BA) {
        // Flips both bits together: from the initial 0 the reads give 09h, 00h, 09h and so on. The
        // two ports share this one state.
        crtStatus_ ^= 0x09;
        return crtStatus_;
    }
    stopWith(Stop::Fault, "a read of port " + hex(port));
    // The emulated IN still needs a value, although the run is stopping.
    return 0xFF;
}

// Unicorn fills only the low 16 bits for a 16-bit register; starting from zero keeps the rest
// defined.
std::uint16_t DosMachine::reg(int id) const {
    std::uint32_t value = 0;
    uc_reg_read(cpu_, id, &value);
    return static_cast<std::uint16_t>(value);
}

void DosMachine::setReg(int id, std::uint16_t value) {
    std::uint32_t wide = value;
    check(uc_reg_write(cpu_, id, &wide), "setting a register");
}

// Carry is bit 0 of the flags. Reading them first leaves the other flags unchanged.
void DosMachine::setCarry(bool on) {
    std::uint32_t flags = 0;
    uc_reg_read(cpu_, UC_X86_REG_EFLAGS, &flags);
    flags = on ? (flags | 0x0001) : (flags & ~0x0001U);
    uc_reg_write(cpu_, UC_X86_REG_EFLAGS, &flags);
}

// Zero is bit 6, hence the mask 40h.
void DosMachine::setZero(bool on) {
    std::uint32_t flags = 0;
    uc_reg_read(cpu_, UC_X86_REG_EFLAGS, &flags);
    flags = on ? (flags | 0x0040) : (flags & ~0x0040U);
    uc_reg_write(cpu_, UC_X86_REG_EFLAGS, &flags);
}

// An address past 1 MB reads as 0 instead of failing. Segment arithmetic can get there:
// FFFFh:0010h is 100000h.
std::uint8_t DosMachine::linearByte(std::uint32_t address) const {
    std::uint8_t byte = 0;
    if (address < memorySize) {
        uc_mem_read(cpu_, address, &byte, 1);
    }
    return byte;
}

// The text excludes its closing zero. The limit bounds a string that has none, and the offset
// wraps within the segment as the CPU's would.
std::string DosMachine::zeroEnded(std::uint16_t segment, std::uint16_t offset,
                                  std::size_t limit) const {
    std::string text;
    for (std::size_t i = 0; i < limit; ++i) {
        const std::uint8_t byte =
            linearByte(linear(segment, static_cast<std::uint16_t>(offset + i)));
        if (byte == 0) {
            break;
        }
        text.push_back(static_cast<char>(byte));
    }
    return text;
}

std::uint8_t DosMachine::byteAt(std::uint16_t offset) const {
    return linearByte(linear(options_.pspSegment, offset));
}

// The high byte's offset wraps, so a word at FFFFh takes its high byte from offset 0.
std::uint16_t DosMachine::wordAt(std::uint16_t offset) const {
    return static_cast<std::uint16_t>(byteAt(offset) |
                                      (byteAt(static_cast<std::uint16_t>(offset + 1)) << 8));
}

void DosMachine::setByte(std::uint16_t offset, std::uint8_t value) {
    check(uc_mem_write(cpu_, linear(options_.pspSegment, offset), &value, 1), "writing memory");
}

// Low byte first, with the same wrap at FFFFh as wordAt, so that the two agree.
void DosMachine::setWord(std::uint16_t offset, std::uint16_t value) {
    setByte(offset, static_cast<std::uint8_t>(value & 0xFF));
    setByte(static_cast<std::uint16_t>(offset + 1), static_cast<std::uint8_t>(value >> 8));
}

// Offsets wrap within the program's segment. With the prefix at 1000h, two bytes from FFFFh come
// from 1FFFFh and 10000h.
std::vector<std::uint8_t> DosMachine::bytesAt(std::uint16_t offset, std::size_t count) const {
    std::vector<std::uint8_t> bytes(count);
    for (std::size_t i = 0; i < count; ++i) {
        bytes[i] = byteAt(static_cast<std::uint16_t>(offset + i));
    }
    return bytes;
}

// Unlike bytesAt, this runs on through linear memory: two bytes from 1000h:FFFFh come from 1FFFFh
// and 20000h.
std::vector<std::uint8_t> DosMachine::bytesIn(std::uint16_t segment, std::uint16_t offset,
                                              std::size_t count) const {
    std::vector<std::uint8_t> bytes(count);
    for (std::size_t i = 0; i < count; ++i) {
        bytes[i] = linearByte(linear(segment, offset) + static_cast<std::uint32_t>(i));
    }
    return bytes;
}

void DosMachine::setBytes(std::uint16_t offset, std::span<const std::uint8_t> bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        setByte(static_cast<std::uint16_t>(offset + i), bytes[i]);
    }
}

namespace {
// The position here is the index into Registers::values, so saving and restoring must share this
// table, and its length must match that array's 14.
constexpr std::array<int, 14> savedRegisters = {
    UC_X86_REG_AX, UC_X86_REG_BX, UC_X86_REG_CX, UC_X86_REG_DX,    UC_X86_REG_SI,
    UC_X86_REG_DI, UC_X86_REG_BP, UC_X86_REG_SP, UC_X86_REG_IP,    UC_X86_REG_CS,
    UC_X86_REG_DS, UC_X86_REG_ES, UC_X86_REG_SS, UC_X86_REG_EFLAGS};
}  // namespace

Registers DosMachine::registers() const {
    Registers saved;
    for (std::size_t i = 0; i < savedRegisters.size(); ++i) {
        uc_reg_read(cpu_, savedRegisters[i], &saved.values[i]);
    }
    return saved;
}

// Restores the CPU registers and nothing else: memory, counters and the ended state stay as they
// are.
void DosMachine::setRegisters(const Registers& saved) {
    for (std::size_t i = 0; i < savedRegisters.size(); ++i) {
        std::uint32_t value = saved.values[i];
        check(uc_reg_write(cpu_, savedRegisters[i], &value), "restoring a register");
    }
}

std::uint16_t DosMachine::instructionPointer() const {
    return reg(UC_X86_REG_IP);
}

// Sets CS too, so the next run starts at this offset of the program's segment even if the program
// had left it.
void DosMachine::setInstructionPointer(std::uint16_t ip) {
    setReg(UC_X86_REG_CS, options_.pspSegment);
    setReg(UC_X86_REG_IP, ip);
}

std::uint16_t DosMachine::stackPointer() const {
    return reg(UC_X86_REG_SP);
}

// SS goes with SP, which puts the stack in the program's own segment, where onCode tracks its
// lowest point.
void DosMachine::setStackPointer(std::uint16_t sp) {
    setReg(UC_X86_REG_SS, options_.pspSegment);
    setReg(UC_X86_REG_SP, sp);
}

// Empty both for an offset that was never watched and for one that has not been reached since it
// was armed.
std::optional<std::uint16_t> DosMachine::stackAtWatch(std::uint16_t ip) const {
    const auto found = watched_.find(ip);
    return found == watched_.end() ? std::nullopt : found->second;
}

}  // namespace selfdoc::testing::dos

// Unicorn 2.0 loses a small block when a program writes into a page it has translated code of
// (its self-modifying code check); the leak checker of the sanitizer builds is told so.
// NOLINTNEXTLINE(bugprone-reserved-identifier,readability-identifier-naming): the sanitizer's name
extern "C" const char* __lsan_default_suppressions();
// NOLINTNEXTLINE(bugprone-reserved-identifier,readability-identifier-naming)
extern "C" const char* __lsan_default_suppressions() {
    // The leak checker ignores any leak whose allocation stack matches this name, so other leaks
    // passing through the library are hidden as well.
    return "leak:libunicorn.so\n";
}
