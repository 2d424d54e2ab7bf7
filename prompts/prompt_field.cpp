// The field editor: each editing key and what it does to the cells and the screen.
#include "prompts/prompt_field.h"

#include "platform/scan_codes.h"

namespace selfdoc::prompts {
namespace {

using state::PromptField;

constexpr std::uint8_t space = platform::character::space;
// Typed characters are those above Esc, read as signed: 80h and above are not stored.
constexpr std::int8_t lastUntypedCharacter = platform::character::escape;

bool isTyped(std::uint8_t character) {
    return static_cast<std::int8_t>(character) > lastUntypedCharacter;
}

// One edit in progress: where the field starts and the cell under the cursor.
class FieldEdit {
  public:
    FieldEdit(platform::Machine& machine, screen::TextScreen& screen, std::uint8_t& insertMode,
              PromptField& field)
        : machine_(machine),
          screen_(screen),
          insertMode_(insertMode),
          field_(field),
          start_(screen.readCursor()) {}

    platform::KeyResult<EditEnd> run();

  private:
    void place(int index) { screen_.biosSetCursor(start_.row, start_.column + index); }
    void redraw() {
        place(0);
        drawPromptField(screen_, field_);
        place(index_);
    }
    void deleteAtCursor();
    void moveLeft();
    void moveRight();
    void deleteBeforeCursor();
    void store(std::uint8_t character);
    void applyKey(platform::Key key);

    platform::Machine& machine_;
    screen::TextScreen& screen_;
    std::uint8_t& insertMode_;
    PromptField& field_;
    platform::CursorPosition start_;
    int index_ = 0;
};

platform::KeyResult<EditEnd> FieldEdit::run() {
    drawPromptField(screen_, field_);
    while (true) {
        const auto read = machine_.waitKey();
        if (read.closed()) {
            return platform::KeyboardClosed{};
        }
        const platform::Key key = *read;
        if (key.character == platform::character::escape) {
            state::clearPromptField(field_);
            return EditEnd::Esc;
        }
        if (key.character == platform::character::enter) {
            return EditEnd::Enter;
        }
        applyKey(key);
    }
}

// Tested in this order: editing keys by scan code, whatever character comes with them, then
// Backspace and typed characters by character code.
void FieldEdit::applyKey(platform::Key key) {
    namespace scan = platform::scan;
    if (key.scanCode == scan::del) {
        deleteAtCursor();
    } else if (key.scanCode == scan::left) {
        moveLeft();
    } else if (key.scanCode == scan::right) {
        moveRight();
    } else if (key.scanCode == scan::insert) {
        insertMode_ ^= 1;
    } else if (key.scanCode == scan::home || key.scanCode == scan::end) {
        state::clearPromptField(field_);
        redraw();
    } else if (key.character == platform::character::backspace) {
        deleteBeforeCursor();
    } else if (isTyped(key.character) && index_ < field_.capacity) {
        store(key.character);
    }
}

// The endCell's 0 moves into the last usable cell.
void FieldEdit::deleteAtCursor() {
    auto& cells = field_.cells;
    for (int i = index_; i < field_.capacity; ++i) {
        cells[static_cast<std::size_t>(i)] = cells[static_cast<std::size_t>(i) + 1];
    }
    redraw();
}

// Moving back over spaces at the end of the string removes them.
void FieldEdit::moveLeft() {
    if (index_ == 0) {
        return;
    }
    auto& cells = field_.cells;
    const auto here = static_cast<std::size_t>(index_);
    if (cells[here] == 0 && cells[here - 1] == space) {
        cells[here - 1] = 0;
    }
    place(--index_);
}

// Moving right past the end of the string extends it with spaces; the cursor stops just
// after the last usable cell.
void FieldEdit::moveRight() {
    if (index_ >= field_.capacity) {
        return;
    }
    auto& cell = field_.cells[static_cast<std::size_t>(index_)];
    if (cell == 0) {
        cell = space;
    }
    place(++index_);
}

void FieldEdit::deleteBeforeCursor() {
    if (index_ == 0) {
        return;
    }
    place(--index_);
    deleteAtCursor();
}

// In insert mode the cells from the cursor move right and the last usable one is lost.
void FieldEdit::store(std::uint8_t character) {
    auto& cells = field_.cells;
    const auto here = static_cast<std::size_t>(index_);
    if (insertMode_ != 0) {
        for (std::size_t i = field_.capacity - 1u; i > here; --i) {
            cells[i] = cells[i - 1];
        }
        redraw();
    }
    cells[here] = character;
    screen_.biosWriteCell(character, platform::attribute::promptTyped);
    place(++index_);
}

}  // namespace

platform::KeyResult<EditEnd> editPromptField(platform::Machine& machine, screen::TextScreen& screen,
                                             std::uint8_t& insertMode, PromptField& field) {
    return FieldEdit(machine, screen, insertMode, field).run();
}

void drawPromptField(screen::TextScreen& screen, const PromptField& field) {
    const platform::CursorPosition start = screen.readCursor();
    screen.writeCells(' ', platform::attribute::promptTyped, field.capacity);
    for (std::size_t i = 0; i < field.capacity && field.cells[i] != 0; ++i) {
        screen.biosSetCursor(start.row, start.column + static_cast<int>(i));
        screen.biosWriteCell(field.cells[i], platform::attribute::promptStored);
    }
    screen.biosSetCursor(start.row, start.column);
}

void writePromptText(screen::TextScreen& screen, std::string_view prompt) {
    screen.biosSetCursor(platform::statusRow, 0);
    for (const char character : prompt) {
        screen.teletypeChar(static_cast<std::uint8_t>(character));
    }
}

}  // namespace selfdoc::prompts
