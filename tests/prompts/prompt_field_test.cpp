// The field editor, run on the emulated machine at the place its prompt gives it.
#include "prompts/prompt_field.h"

#include <gtest/gtest.h>

#include "support/scenario.h"

namespace selfdoc::testing {
namespace {

using prompts::EditEnd;
using state::PromptField;

// Feeds keys to the field editor and compares the text, the cursor and the cell behind the text
// with what is expected. Some tests call editPromptField on a field of their own; the others go
// through the viewer's F and N prompts, whose fields and insert mode live in the viewer's state.
// The editor works from the machine's cursor, so a direct call needs the cursor on the field's
// first cell and the keys queued beforehand. An edit ends with Enter or Esc, or as closed when the
// keys run out. Cursor columns in the results count from the start of the field.
struct Edit {
    EditEnd end;
    std::string text;
    int cursorColumn;
};

// Edits a field of the capacity, holding the initial cells, at row 24, column 15.
Edit edited(std::uint8_t capacity, std::string_view initial, std::vector<platform::Key> keys,
            bool insertMode) {
    Scenario s("x\n");
    PromptField field(capacity);
    // Only the given cells are written and the rest stay empty, so the initial text must not be
    // longer than the capacity.
    std::copy(initial.begin(), initial.end(), field.cells.begin());
    s.state().insertMode = insertMode ? 1 : 0;
    s.machine.setCursor({24, 15});
    // Enter ends the edit. Without it the keys would run out, the result would be closed, and
    // there would be no EditEnd to take from it below.
    keys.push_back(keys::enter());
    s.machine.addKeys(script(keys));
    const EditEnd end =
        *prompts::editPromptField(s.machine, s.viewer->screen, s.state().insertMode, field);
    // The cell at index capacity lies behind the last one that can be typed into and ends the text
    // of a full field, so no key may write there.
    EXPECT_EQ(field.cells[capacity], 0) << "the endCell stays empty";
    return {end, field.text(), s.cursor().column - 15};
}

// The first list is taken by value and extended, so the caller's list stays as it was and a case
// can be written in the order the keys are pressed.
std::vector<platform::Key> operator+(std::vector<platform::Key> a,
                                     const std::vector<platform::Key>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The count must not be negative: the cast would turn it into a huge size.
std::vector<platform::Key> times(int count, platform::Key key) {
    return std::vector<platform::Key>(static_cast<std::size_t>(count), key);
}

TEST(PromptField, EditingKeysChangeTheCellsAsTheTableSays) {
    SKIP_ON_DOS_VIEWER("calls editPromptField on a field of its own");
    const auto right = keys::right();
    const auto left = keys::left();
    const auto backspace = keys::character('\b');
    // The text ends at the first empty cell. After Right and End on "abc" the x goes into the
    // second cell, but the first is empty, so the text is "" with the cursor at 2. In "ab", an
    // empty cell, "cd", the third Right turns the empty cell into a blank, and the old cells join
    // the text again as "ab cd".
    const struct {
        const char* name;
        // A cursor equal to the capacity stands behind the last cell. There further characters are
        // dropped, so "12345" in four cells leaves "1234", and Right goes no further.
        std::uint8_t capacity;
        // A std::string can hold the empty cell in the middle of a case, where a plain C string
        // would end.
        std::string initial;
        std::vector<platform::Key> keys;
        // Inserting into a full field moves the cells from the cursor on and loses the last: x at
        // the start of "1234" gives "x123", and x at its last cell gives "123x".
        bool insert;
        const char* text;
        int cursor;
    } cases[] = {
        {"overwrite", 63, "abcde", typed("xy"), false, "xycde", 2},
        {"insert", 63, "abcde", typed("xy"), true, "xyabcde", 2},
        {"Insert flips the mode", 63, "abc", std::vector{keys::insert()} + typed("x"), false,
         "xabc", 1},
        {"Right past the end adds spaces", 63, "ab", times(4, right), false, "ab  ", 4},
        {"Left back removes them", 63, "ab", times(4, right) + times(2, left), false, "ab", 2},
        {"Left at 0", 63, "ab", {left}, false, "ab", 0},
        {"Home clears, the cursor stays", 63, "abc", {right, right, keys::home()}, false, "", 2},
        {"End clears", 63, "abc", {keys::end()}, false, "", 0},
        {"typed behind empty cells", 63, "abc", std::vector{right, keys::end()} + typed("x"), false,
         "", 2},
        {"old cells come back", 63, std::string("ab\0cd", 5), times(3, right), false, "ab cd", 3},
        {"Del at the cursor", 63, "abc", {keys::del()}, false, "bc", 0},
        {"Del at the end", 63, "abc", times(3, right) + std::vector{keys::del()}, false, "abc", 3},
        {"Backspace", 63, "abc", {right, backspace}, false, "bc", 0},
        {"Backspace at 0", 63, "abc", {backspace}, false, "abc", 0},
        {"capacity", 4, "", typed("12345"), false, "1234", 4},
        {"Right stops at capacity", 4, "12", times(6, right), false, "12  ", 4},
        {"insert pushes the last out", 4, "1234", typed("x"), true, "x123", 1},
        {"insert at the last cell", 4, "1234", times(3, right) + typed("x"), true, "123x", 4},
        {"S and s are characters", 63, "", typed("Ss"), false, "Ss", 2},
        {"out of range refused",
         63,
         "",
         {{0x80, 0x00}, {0x1B - 1, 0x1A}, {0xE0, 0x48}},
         false,
         "",
         0},
        {"1Ch and 7Fh accepted", 63, "", {{0x1C, 0x2B}, {0x7F, 0x0E}}, false, "\x1C\x7F", 2},
    };
    for (const auto& c : cases) {
        const Edit edit = edited(c.capacity, c.initial, c.keys, c.insert);
        EXPECT_EQ(edit.end, EditEnd::Enter) << c.name;
        EXPECT_EQ(edit.text, c.text) << c.name;
        EXPECT_EQ(edit.cursorColumn, c.cursor) << c.name;
    }
}

// The same keys in the viewer's own prompts, so that they run on either viewer: the F prompt
// edits searchString (63 cells from column 15), the N prompt lineNumberField (4 from 19).
// The run stops inside the edit, before Enter, with the cells and the cursor as it left them.
TEST(PromptField, EditingKeysActTheSameInTheViewersPrompts) {
    const auto right = keys::right();
    const auto left = keys::left();
    const auto backspace = keys::character('\b');
    const struct {
        const char* name;
        // The N field has just four cells, so the cases about a full field use it; the others use
        // the F field with its 63.
        bool lineNumber;  // the N prompt, else the F prompt
        std::string initial;
        std::vector<platform::Key> keys;
        bool insert;
        std::string text;
        int cursor;
    } cases[] = {
        {"overwrite", false, "abcde", typed("xy"), false, "xycde", 2},
        {"insert", false, "abcde", typed("xy"), true, "xyabcde", 2},
        {"Insert flips the mode", false, "abc", std::vector{keys::insert()} + typed("x"), false,
         "xabc", 1},
        {"Right past the end adds spaces", false, "ab", times(4, right), false, "ab  ", 4},
        {"Left back removes them", false, "ab", times(4, right) + times(2, left), false, "ab", 2},
        {"Home clears, the cursor stays", false, "abc", {right, right, keys::home()}, false, "", 2},
        {"typed behind empty cells", false, "abc", std::vector{right, keys::end()} + typed("x"),
         false, "", 2},
        {"old cells come back", false, std::string("ab\0cd", 5), times(3, right), false, "ab cd",
         3},
        {"Del at the cursor", false, "abc", {keys::del()}, false, "bc", 0},
        {"Backspace", false, "abc", {right, backspace}, false, "bc", 0},
        {"S, s, N and F are characters", false, "", typed("SsNF"), false, "SsNF", 4},
        {"out of range refused",
         false,
         "",
         {{0x80, 0x00}, {0x1A, 0x1A}, {0xE0, 0x48}},
         false,
         "",
         0},
        {"1Ch and 7Fh accepted", false, "", {{0x1C, 0x2B}, {0x7F, 0x0E}}, false, "\x1C\x7F", 2},
        {"capacity", true, "", typed("12345"), false, "1234", 4},
        {"Right stops at capacity", true, "12", times(6, right), false, "12  ", 4},
        {"insert pushes the last out", true, "1234", typed("x"), true, "x123", 1},
        {"insert at the last cell", true, "1234", times(3, right) + typed("x"), true, "123x", 4},
    };
    for (const auto& c : cases) {
        Scenario s("x\n");
        s.run();
        PromptField& field = c.lineNumber ? s.state().lineNumberField : s.state().searchString;
        // The cells go straight into the viewer's state after the start. The prompt opens on what
        // its field already holds, so the keys then edit this text.
        std::copy(c.initial.begin(), c.initial.end(), field.cells.begin());
        s.state().insertMode = c.insert ? 1 : 0;
        // Only the first key is a command. Once the prompt is open, N, F and S are characters like
        // others, which the "SsNF" case checks.
        s.resume(std::vector{keys::character(c.lineNumber ? 'n' : 'f')} + c.keys);
        const PromptField& edited =
            c.lineNumber ? s.state().lineNumberField : s.state().searchString;
        EXPECT_EQ(edited.text(), c.text) << c.name;
        EXPECT_EQ(edited.cells[edited.capacity], 0) << c.name << ": the endCell stays empty";
        // The cursor is on the screen's columns here: a full N field leaves it at 19 + 4 = 23, and
        // "xy" typed into the F field at 15 + 2 = 17.
        EXPECT_EQ(s.cursor(), (platform::CursorPosition{24, (c.lineNumber ? 19 : 15) + c.cursor}))
            << c.name;
    }
}

TEST(PromptField, EscInAPromptEmptiesTheFieldAndTypedCellsShowIn71h) {
    Scenario s("x\n");
    s.run();
    // Seven cells are copied, the zero among them, so that there is old text behind the gap which
    // Esc has to empty as well.
    std::copy_n("abc\0def", 7, s.state().searchString.cells.begin());
    s.resume({keys::character('f'), keys::right(), keys::esc()});
    // 64 is the 63 cells that can be typed into and the end cell.
    for (std::size_t cell = 0; cell < 64; ++cell) {
        EXPECT_EQ(s.state().searchString.cells[cell], 0) << cell;
    }
    s.resume(std::vector{keys::character('f')} + typed("ab"));
    EXPECT_EQ(columnsOf(s.machine.screen(), 24, 0, 17), "Enter string:  ab");
    // 15 columns of prompt, the 63 cells with the two typed characters among them, and the last
    // two columns make 80.
    EXPECT_EQ(s.attributes(24), "70*15 71*63 70*2");
    // The prompt opens on the stored "ab", and a and b overwrite it with the same text. Left puts
    // the cursor on b and Del removes it, which leaves one character: 15 + 1 = 16 columns in 70h,
    // 62 cells in 71h and the cursor at column 16.
    s.resume({keys::character('f'), keys::character('a'), keys::character('b'), keys::left(),
              keys::del()});
    EXPECT_EQ(s.attributes(24), "70*16 71*62 70*2");  // the redraw shows stored cells in 70h
    EXPECT_EQ(s.cursor(), (platform::CursorPosition{24, 16}));
}

TEST(PromptField, EscEmptiesEveryCell) {
    SKIP_ON_DOS_VIEWER("calls editPromptField on a field of its own");
    Scenario s("x\n");
    PromptField field(63);
    std::copy_n("abc\0def", 7, field.cells.begin());
    s.machine.setCursor({24, 15});
    // Right first moves the cursor off the first cell, so the test also shows that Esc empties the
    // cells before the cursor. Esc ends the edit by itself, so no Enter follows.
    s.machine.addKeys(script({keys::right(), keys::esc()}));
    EXPECT_EQ(*prompts::editPromptField(s.machine, s.viewer->screen, s.state().insertMode, field),
              EditEnd::Esc);
    for (const std::uint8_t cell : field.cells) {
        EXPECT_EQ(cell, 0);
    }
}

// Typed characters show in 71h; a redraw shows every stored character in 70h.
TEST(PromptField, AttributesAfterTypingAndAfterARedraw) {
    SKIP_ON_DOS_VIEWER("calls editPromptField on a field of its own");
    Scenario s("x\n");
    // The attributes of the whole row are compared below, including the columns outside the field,
    // so the viewer has to have painted the row first.
    s.run();
    PromptField field(63);
    s.machine.setCursor({24, 15});
    // No Enter follows: the edit stops when the keys run out, which gives closed(), and the screen
    // is seen as typing left it.
    s.machine.addKeys(script(typed("ab")));
    EXPECT_TRUE(prompts::editPromptField(s.machine, s.viewer->screen, s.state().insertMode, field)
                    .closed());
    EXPECT_EQ(columnsOf(s.machine.screen(), 24, 15, 3), "ab ");
    EXPECT_EQ(s.attributes(24), "70*15 71*63 70*2");
    // The first edit left the cursor at column 17. It has to go back to 15, or the second edit
    // would take 17 for the start of the field.
    s.machine.setCursor({24, 15});
    s.machine.addKeys(script({keys::right(), keys::right(), keys::del()}));
    EXPECT_TRUE(prompts::editPromptField(s.machine, s.viewer->screen, s.state().insertMode, field)
                    .closed());
    // Two Rights go behind "ab", where Del has nothing to remove. The text is unchanged, but both
    // characters are now in 70h: 15 + 2 = 17, with 61 cells left in 71h.
    EXPECT_EQ(s.attributes(24), "70*17 71*61 70*2");
    EXPECT_EQ(s.cursor(), (platform::CursorPosition{24, 17}));
}

}  // namespace
}  // namespace selfdoc::testing
