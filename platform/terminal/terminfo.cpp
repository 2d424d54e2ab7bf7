// Compiled terminfo descriptions found in the standard folders and read with bounds checks.
#include "platform/terminal/terminfo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>

#include "platform/terminal/number_format.h"

namespace selfdoc::platform::terminal::terminfo {
namespace {

// Where the standard capabilities that selfdoc reads stand in a compiled description.
struct Slot {
    // The capability's short name, which is what callers of text, number and flag pass in.
    std::string_view name;
    // The position within its own section of the description. Flags, numbers and strings are
    // counted apart, so index 13 of the numbers has nothing to do with index 13 of the strings.
    std::size_t index;
};
constexpr std::array<Slot, 2> flagSlots = {{{"xenl", 4}, {"bce", 28}}};
constexpr std::array<Slot, 1> numberSlots = {{{"colors", 13}}};
// A wrong index here raises no error: the lookup would quietly hand back another capability's
// string.
constexpr std::array<Slot, 56> stringSlots = {{
    {"cr", 2},     {"csr", 3},    {"clear", 5},  {"el", 6},     {"cup", 10},   {"cud1", 11},
    {"cub1", 14},  {"cnorm", 16}, {"cuf1", 17},  {"cuu1", 19},  {"dl1", 22},   {"blink", 26},
    {"bold", 27},  {"rev", 34},   {"smso", 35},  {"ech", 37},   {"sgr0", 39},  {"il1", 53},
    {"kdch1", 59}, {"kcud1", 61}, {"kf1", 66},   {"kf10", 67},  {"kf2", 68},   {"kf3", 69},
    {"kf4", 70},   {"kf5", 71},   {"kf6", 72},   {"kf7", 73},   {"kf8", 74},   {"kf9", 75},
    {"khome", 76}, {"kich1", 77}, {"kcub1", 79}, {"knp", 81},   {"kpp", 82},   {"kcuf1", 83},
    {"kcuu1", 87}, {"rmkx", 88},  {"smkx", 89},  {"cud", 107},  {"cub", 111},  {"cuf", 112},
    {"cuu", 114},  {"ind", 129},  {"ri", 130},   {"kcbt", 148}, {"kend", 164}, {"kf13", 218},
    {"kf14", 219}, {"kf15", 220}, {"kf16", 221}, {"kf17", 222}, {"kf18", 223}, {"kf19", 224},
    {"kf20", 225}, {"kf21", 226},
}};
constexpr std::array<Slot, 3> moreStringSlots = {{{"kf22", 227}, {"setaf", 359}, {"setab", 360}}};

// A plain linear search. A name that is not in the table gives nullopt, which text, number and
// flag report as an absent capability.
template <std::size_t N>
std::optional<std::size_t> slotOf(const std::array<Slot, N>& slots, std::string_view name) {
    for (const Slot& slot : slots) {
        if (slot.name == name) {
            return slot.index;
        }
    }
    return std::nullopt;
}

// The two string tables act as one. No name stands in both, so the order of the search does not
// change the result.
std::optional<std::size_t> stringSlot(std::string_view name) {
    const auto slot = slotOf(stringSlots, name);
    return slot ? slot : slotOf(moreStringSlots, name);
}

// Both magics are octal: 0432 is 282, stored low byte first as 1A 01, and 01036 is 542, stored as
// 1E 02.
constexpr int legacyMagic = 0432;  // numbers of 16 bits
constexpr int wideMagic = 01036;   // numbers of 32 bits
// In bytes; readSmallFile passes over a longer file.
constexpr std::size_t largestEntry = 32768;

// Reads the little-endian fields of a compiled description, refusing to pass its end.
class Reader {
  public:
    // Keeps a view only, so the bytes must outlive the reader.
    explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    // Compares with what is left rather than adding to at_, so a huge count cannot wrap round. The
    // subtraction needs at_ to be no larger than the size, which holds while each skip and read
    // has been covered by a call to this first.
    bool has(std::size_t count) const { return count <= bytes_.size() - at_; }
    // Does no check of its own, like the other reads and skip: parse asks has for the whole length
    // beforehand.
    int u16() {
        const int value = bytes_[at_] | bytes_[at_ + 1] << 8;
        at_ += 2;
        return value;
    }
    // The cast brings the sign back: FF FF is read as 65535 and becomes -1.
    int i16() { return static_cast<std::int16_t>(u16()); }
    int i32() {
        std::uint32_t value = 0;
        // Goes from the highest byte down, each shift making room for the next. The value is
        // unsigned so that the shifts cannot overflow a signed int.
        for (int i = 3; i >= 0; --i) {
            value = value << 8 | bytes_[at_ + static_cast<std::size_t>(i)];
        }
        at_ += 4;
        return static_cast<std::int32_t>(value);
    }
    std::uint8_t byte() { return bytes_[at_++]; }
    void skip(std::size_t count) { at_ += count; }
    std::size_t at() const { return at_; }

  private:
    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
};

// A description is a regular file. Anything else in its place (a FIFO, a device) is passed
// over, and is opened without waiting so that one with no writer cannot hold the start.
std::optional<std::vector<std::uint8_t>> readSmallFile(const std::string& path) {
    // O_NOCTTY keeps a terminal device found under this name from becoming the controlling
    // terminal.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        return std::nullopt;
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    // As large as the file, and one byte more to see a file that grew meanwhile, which is
    // passed over as one too large is.
    const auto size =
        std::min(static_cast<std::size_t>(std::max<off_t>(status.st_size, 0)), largestEntry + 1);
    std::vector<std::uint8_t> bytes(size + 1);
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        const ssize_t count = ::read(fd, bytes.data() + filled, bytes.size() - filled);
        // The end of the file and a read error both stop the loop. What was read is kept, and
        // parse's length check refuses a description cut short within its sections.
        if (count <= 0) {
            break;
        }
        filled += static_cast<std::size_t>(count);
    }
    ::close(fd);
    // A file of 40000 bytes has its size capped at 32769 and can fill 32770, so it fails the first
    // test. One that was 3000 bytes and grew fills 3001 and fails the second. One that shrank is
    // kept at the length read.
    if (filled > largestEntry || filled > size) {
        return std::nullopt;
    }
    bytes.resize(filled);
    return bytes;
}

// The folders in the order terminfo searches them; an empty entry of $TERMINFO_DIRS stands
// for the system's folders.
std::vector<std::string> searchFolders() {
    const std::vector<std::string> system = {"/etc/terminfo", "/lib/terminfo",
                                             "/usr/share/terminfo", "/usr/lib/terminfo"};
    std::vector<std::string> folders;
    if (const char* own = std::getenv("TERMINFO"); own != nullptr && *own != '\0') {
        folders.emplace_back(own);
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        folders.push_back(std::string(home) + "/.terminfo");
    }
    // Set once an empty entry has put the system's folders in the list, so that they are not added
    // again at the end.
    bool systemNamed = false;
    if (const char* dirs = std::getenv("TERMINFO_DIRS"); dirs != nullptr && *dirs != '\0') {
        std::string_view rest(dirs);
        // Tests for the last colon only after handling the folder, so an empty entry at the end
        // counts too: "/a::/b" gives /a, the system's folders, /b, and "/a:" gives /a, then the
        // system's folders.
        while (true) {
            const auto colon = rest.find(':');
            const std::string_view folder = rest.substr(0, colon);
            if (folder.empty()) {
                folders.insert(folders.end(), system.begin(), system.end());
                systemNamed = true;
            } else {
                folders.emplace_back(folder);
            }
            if (colon == std::string_view::npos) {
                break;
            }
            rest.remove_prefix(colon + 1);
        }
    }
    if (!systemNamed) {
        folders.insert(folders.end(), system.begin(), system.end());
    }
    return folders;
}

// A name that could leave the folder it is looked up in is no terminal type.
bool usableName(std::string_view name) {
    // The test for an empty name must come first, since front() needs a character, here and in
    // load.
    return !name.empty() && name.size() < 256 && name.find('/') == std::string_view::npos &&
           name.front() != '.';
}

}  // namespace

// The first file that parses wins. One that is unreadable or malformed does not end the search,
// which goes on to the next place. For "xterm" each folder is tried as x/xterm, then as 78/xterm.
std::optional<Entry> Entry::load(std::string_view terminalType) {
    if (!usableName(terminalType)) {
        return std::nullopt;
    }
    const std::string name(terminalType);
    NumberFormat twoHexDigits;
    twoHexDigits.conversion = 'x';
    twoHexDigits.zeros = true;
    twoHexDigits.width = 2;
    // Through unsigned char, so that a first byte above 7F does not become a negative number with
    // more than two digits.
    const std::string hex = formatNumber(twoHexDigits, static_cast<unsigned char>(name.front()));
    for (const std::string& folder : searchFolders()) {
        // Letter folders as most systems have them, hexadecimal ones as some others do.
        for (const std::string& sub : {std::string(1, name.front()), hex}) {
            if (const auto bytes = readSmallFile(folder + "/" + sub + "/" + name)) {
                if (auto entry = parse(*bytes)) {
                    return entry;
                }
            }
        }
    }
    return std::nullopt;
}

// The layout is a header of six 16-bit fields, the names, the flags, a padding byte where needed,
// the numbers, the string offsets and the string table. The length of all of it is checked once,
// before anything after the header is read.
std::optional<Entry> Entry::parse(std::span<const std::uint8_t> bytes) {
    Reader in(bytes);
    if (!in.has(12)) {
        return std::nullopt;
    }
    const int magic = in.u16();
    if (magic != legacyMagic && magic != wideMagic) {
        return std::nullopt;
    }
    const int namesSize = in.i16();
    const int flagCount = in.i16();
    const int numberCount = in.i16();
    const int stringCount = in.i16();
    const int tableSize = in.i16();
    // Must come before the casts to size_t below, where a negative count would turn into an
    // enormous one.
    if (namesSize < 0 || flagCount < 0 || numberCount < 0 || stringCount < 0 || tableSize < 0) {
        return std::nullopt;
    }
    // Only the numbers are wider in the second format; string offsets take two bytes in both.
    const std::size_t numberWidth = magic == wideMagic ? 4 : 2;
    const auto count = [](int value) { return static_cast<std::size_t>(value); };
    const std::size_t flagsEnd = 12 + count(namesSize) + count(flagCount);
    // The numbers start at an even offset. With 21 bytes of names and 38 flags, the flags end at
    // 12 + 21 + 38 = 71, so one byte is skipped.
    const std::size_t padding = flagsEnd % 2;
    const std::size_t needed = count(namesSize) + count(flagCount) + padding +
                               count(numberCount) * numberWidth + count(stringCount) * 2 +
                               count(tableSize);
    if (!in.has(needed)) {
        return std::nullopt;
    }
    Entry entry;
    entry.flags_.reserve(count(flagCount));
    entry.numbers_.reserve(count(numberCount));
    entry.strings_.reserve(count(stringCount));
    in.skip(count(namesSize));
    for (int i = 0; i < flagCount; ++i) {
        // Any byte other than 1 counts as not set.
        entry.flags_.push_back(in.byte() == 1 ? 1 : 0);
    }
    in.skip(padding);
    for (int i = 0; i < numberCount; ++i) {
        entry.numbers_.push_back(numberWidth == 4 ? in.i32() : in.i16());
    }
    // The offsets are gathered first because the table they point into starts only after the last
    // of them, where in.at() then stands.
    std::vector<int> offsets;
    offsets.reserve(count(stringCount));
    for (int i = 0; i < stringCount; ++i) {
        offsets.push_back(in.i16());
    }
    const auto table = bytes.subspan(in.at(), count(tableSize));
    for (const int offset : offsets) {
        // An absent string still takes its place in strings_; without it every later index would
        // be off by one.
        if (offset < 0 || count(offset) >= table.size()) {
            entry.strings_.emplace_back();  // absent or cancelled
            continue;
        }
        // Each string is made at its length, in one allocation.
        const auto start = table.begin() + static_cast<std::ptrdiff_t>(offset);
        // A string ends at its zero byte, or at the end of the table when it has none.
        entry.strings_.emplace_back(std::string(start, std::find(start, table.end(), 0)));
    }
    return entry;
}

std::string Entry::text(std::string_view name) const {
    const auto slot = stringSlot(name);
    // A description may hold fewer strings than the tables know: with 300 stored, "setaf" at 359
    // is simply absent.
    if (!slot || *slot >= strings_.size() || !strings_[*slot]) {
        return {};
    }
    return *strings_[*slot];
}

int Entry::number(std::string_view name) const {
    const auto slot = slotOf(numberSlots, name);
    // Any negative stored value is reported as -1.
    if (!slot || *slot >= numbers_.size() || numbers_[*slot] < 0) {
        return -1;
    }
    return numbers_[*slot];
}

bool Entry::flag(std::string_view name) const {
    const auto slot = slotOf(flagSlots, name);
    return slot && *slot < flags_.size() && flags_[*slot] != 0;
}

// Drops only what has the form of a delay: "a$<5/>b" becomes "ab", while "$<x>" and an unclosed
// "$<5" stay as text.
std::string withoutPadding(std::string_view capability) {
    std::string out;
    for (std::size_t i = 0; i < capability.size(); ++i) {
        if (capability.substr(i, 2) == "$<") {
            const auto close = capability.find('>', i + 2);
            // With no closing bracket this runs to the end of the string, and the npos test below
            // then rejects it.
            const auto delay = capability.substr(i + 2, close - (i + 2));
            if (close != std::string_view::npos && !delay.empty() &&
                delay.find_first_not_of("0123456789.*/") == std::string_view::npos) {
                // Leaves i on the bracket; the loop's own increment steps past it.
                i = close;
                continue;
            }
        }
        out.push_back(capability[i]);
    }
    return out;
}

}  // namespace selfdoc::platform::terminal::terminfo
