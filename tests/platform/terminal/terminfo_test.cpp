// The terminfo reader against ncurses, the reference that reads the same database: every
// capability selfdoc uses, and the parameter strings filled in, must come out the same.
#include "platform/terminal/terminfo.h"

#include <curses.h>
#include <gtest/gtest.h>
#include <term.h>

#include <array>
#include <string>

namespace selfdoc::platform::terminal {
namespace {

// Runs selfdoc's terminfo reader and ncurses side by side on the same terminal descriptions and
// compares raw strings, numbers, flags and filled-in parameter strings. setupterm chooses the
// terminal that tigetstr, tigetnum and tigetflag then answer for, so the parameterised tests call
// it before anything is compared and load the same name as an Entry. The remaining tests need no
// description from the database: they format literal strings or parse short byte arrays. The
// repeated cup at the end of the list brings it to the array's 64 names; a place left over would
// be a null pointer in the loop over them.
constexpr std::array<const char*, 64> stringNames = {
    "rev",  "smso", "cr",    "csr",   "clear", "el",   "cup",  "cud1",  "cub1",  "cnorm", "cuf1",
    "cuu1", "dl1",  "blink", "bold",  "ech",   "sgr0", "il1",  "kdch1", "kcud1", "kf1",   "kf10",
    "kf2",  "kf3",  "kf4",   "kf5",   "kf6",   "kf7",  "kf8",  "kf9",   "khome", "kich1", "kcub1",
    "knp",  "kpp",  "kcuf1", "kcuu1", "rmkx",  "smkx", "cud",  "cub",   "cuf",   "cuu",   "ind",
    "ri",   "kcbt", "kend",  "kf13",  "kf14",  "kf15", "kf16", "kf17",  "kf18",  "kf19",  "kf20",
    "kf21", "kf22", "setaf", "setab", "cup",   "cup",  "cup",  "cup",   "cup"};

// tigetstr has two failure values, null for an absent string and -1 for a name that is no string
// capability. Both become "", which is what Entry::text gives for an absent capability.
std::string reference(const char* name) {
    const char* value = tigetstr(name);
    // terminfo marks a capability that is no string with the address -1.
    // NOLINTNEXTLINE(performance-no-int-to-ptr)
    const char* const absent = reinterpret_cast<const char*>(-1);
    return value == nullptr || value == absent ? "" : value;
}

class TerminfoReader : public testing::TestWithParam<const char*> {};

TEST_P(TerminfoReader, ReadsWhatNcursesReads) {
    int error = 0;
    // With an error pointer setupterm returns a status; with null it would print a message and end
    // the whole test program.
    ASSERT_EQ(setupterm(GetParam(), 1, &error), OK) << GetParam();
    const auto entry = terminfo::Entry::load(GetParam());
    ASSERT_TRUE(entry) << GetParam();
    for (const char* name : stringNames) {
        EXPECT_EQ(entry->text(name), reference(name)) << GetParam() << " " << name;
    }
    // tigetnum gives -1 for a number the description lacks, so number() has to give the same value
    // and not 0.
    EXPECT_EQ(entry->number("colors"), tigetnum("colors")) << GetParam();
    // tigetflag gives 0 for an absent flag and -1 for a name that is no flag; the comparison with
    // 0 makes both false.
    EXPECT_EQ(entry->flag("bce"), tigetflag("bce") > 0) << GetParam();
    EXPECT_EQ(entry->flag("xenl"), tigetflag("xenl") > 0) << GetParam();
}

TEST_P(TerminfoReader, FillsInParametersAsNcursesDoes) {
    int error = 0;
    ASSERT_EQ(setupterm(GetParam(), 1, &error), OK) << GetParam();
    const auto entry = terminfo::Entry::load(GetParam());
    ASSERT_TRUE(entry);
    for (const char* name : {"cup", "csr"}) {
        const std::string capability = entry->text(name);
        // The pairs cross the changes in digit count. Where the string has %i, which adds one to
        // both parameters, 1 and 9 are written as 2 and 10, and 99 and 120 as 100 and 121.
        for (const auto& [a, b] : {std::pair{0, 0}, {1, 9}, {23, 79}, {24, 0}, {99, 120}}) {
            EXPECT_EQ(terminfo::format(capability, a, b),
                      std::string(tiparm(capability.c_str(), a, b)))
                << GetParam() << " " << name << " " << a << "," << b;
        }
    }
    for (const char* name : {"setaf", "setab", "cuf", "ech", "cuu", "cud"}) {
        const std::string capability = entry->text(name);
        // 7 and 8, and 15 and 16, lie on either side of the limits where a 256-colour setaf
        // changes its form: 3n below 8, 9(n-8) below 16, 38;5;n from there on.
        for (const int value : {0, 1, 7, 8, 9, 15, 16, 19, 231, 255}) {
            EXPECT_EQ(terminfo::format(capability, value),
                      std::string(tiparm(capability.c_str(), value)))
                << GetParam() << " " << name << " " << value;
        }
    }
}

// Each name has to be in the terminfo database of the machine that runs the tests, since a failed
// setupterm or load fails the test rather than skipping it.
INSTANTIATE_TEST_SUITE_P(Descriptions, TerminfoReader,
                         testing::Values("vt100", "vt220", "linux", "tmux", "tmux-256color",
                                         "screen", "screen-256color", "xterm", "xterm-256color",
                                         "rxvt-unicode", "ansi"));

// The number conversions with every flag, width and precision, as ncurses writes them.
TEST(TerminfoFormat, NumbersAsPrintfWritesThem) {
    // A bare %- is subtraction in terminfo, and the colon makes the minus a flag, so "%-5d|" and
    // "%:-4d|" are read differently. The bar at the end makes trailing blanks show: 7 in "%:-4d|"
    // is "7   |".
    for (const char* code :
         {"%d",  "%5d",  "%-5d|", "%05d", "%+d",  "% d",  "%.3d",   "%8.3d", "%-+6d|", "%x",  "%#x",
          "%#X", "%04X", "%o",    "%#o",  "%#5o", "%.0d", "%:-4d|", "%2d",   "%02d",   "%03d"}) {
        const std::string capability = std::string("%p1") + code;
        for (const int value : {0, 1, 7, 42, 255, 1000, -1, -42}) {
            EXPECT_EQ(terminfo::format(capability, value),
                      std::string(tiparm(capability.c_str(), value)))
                << code << " " << value;
        }
    }
}

TEST(TerminfoReader, RefusesNamesAndFilesThatAreNoDescription) {
    // A name has to be one plain file name: the empty name, names with a slash and a leading dot
    // are refused, as is a terminal that has no description.
    for (const char* name : {"", "../x/xterm", "x/../../etc/passwd", ".hidden", "no-such-term"}) {
        EXPECT_FALSE(terminfo::Entry::load(name)) << name;
    }
    const std::uint8_t cut[] = {0x1A, 0x01, 0x30, 0x00, 0x20, 0x00};
    EXPECT_FALSE(terminfo::Entry::parse(cut));
    // A header that promises more than the file holds.
    const std::uint8_t promising[] = {0x1A, 0x01, 0x02, 0x00, 0x01, 0x00, 0x01,
                                      0x00, 0x01, 0x00, 0x7F, 0x7F, 'x',  0};
    EXPECT_FALSE(terminfo::Entry::parse(promising));
    // A string offset past the table is an absent capability.
    const std::uint8_t offsetPast[] = {0x1A, 0x01, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01,
                                       0x00, 0x02, 0x00, 'x',  0,    0x40, 0x00, 'a',  0};
    // One bad offset costs only its own capability; the entry still loads.
    const auto entry = terminfo::Entry::parse(offsetPast);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->text("cr"), "");
}

TEST(TerminfoFormat, KeepsTextAndDropsOnlyPadding) {
    EXPECT_EQ(terminfo::withoutPadding("\x1B[K$<3>"), "\x1B[K");
    EXPECT_EQ(terminfo::withoutPadding("\x1B[H\x1B[J$<50/>x"), "\x1B[H\x1B[Jx");
    // Padding needs a number, with an optional decimal, * or /. "$<b>" has none and stays as text.
    EXPECT_EQ(terminfo::withoutPadding("$<5.5*>a$<b>"), "a$<b>");
    // 1 plus 'a' (97) is 98, written by %c as b; then -2 times 3 is written as -6.
    EXPECT_EQ(terminfo::format("%p1%'a'%+%c%{-2}%p2%*%d", 1, 3), "b-6");
    // 12 fails the test for below 8 and passes the one for below 16, so the output is 9, then 12 -
    // 8 = 4, then m.
    EXPECT_EQ(terminfo::format("%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m", 12),
              "94m");
    // %Pa stores 10 and the two %ga fetch it twice, so the sum is 20, padded to 020. %% is a
    // percent sign, 10 in hex is a, and the third parameter, which is not passed, counts as 0.
    EXPECT_EQ(terminfo::format("%p1%Pa%ga%ga%+%03d|%%|%p1%x|%p3%d", 10, 0), "020|%|a|0");
}

}  // namespace
}  // namespace selfdoc::platform::terminal
