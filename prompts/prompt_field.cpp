#include "prompts/prompt_field.h"

#include "platform/scan_codes.h"
#include "viewer/viewer_state.h"

namespace selfdoc::prompts {
namespace {

constexpr std::uint8_t typedAttribute = 0x71;
constexpr std::uint8_t storedAttribute = 0x70;
constexpr std::uint8_t space = 0x20;

// One edit in progress: where the field starts and the cell under the cursor.
class FieldEdit {
  public:
    FieldEdit(viewer::Viewer& viewer, PromptField& field)
        : viewer_(viewer), field_(field), start_(viewer.screen.readCursor()) {}

    EditEnd run();

  private:
    void place(int index) { viewer_.screen.biosSetCursor(start_.row, start_.column + index); }
    void redraw() {
        place(0);
        drawPromptField(viewer_, field_);
        place(index_);
    }
    void deleteAtCursor();
    void moveLeft();
    void moveRight();
    void deleteBeforeCursor();
    void store(std::uint8_t character);
    void applyKey(platform::Key key);

    viewer::Viewer& viewer_;
    PromptField& field_;
    platform::CursorPosition start_;
    int index_ = 0;
};

EditEnd FieldEdit::run() {
    drawPromptField(viewer_, field_);
    while (true) {
        const platform::Key key = viewer_.machine.waitKey();
        if (key.character == 0x1B) {
            clearPromptField(field_);
            return EditEnd::Esc;
        }
        if (key.character == 0x0D) {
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
        viewer_.state.insertMode ^= 1;
    } else if (key.scanCode == scan::home || key.scanCode == scan::end) {
        clearPromptField(field_);
        redraw();
    } else if (key.character == 0x08) {
        deleteBeforeCursor();
    } else if (index_<field_.capacity&& static_cast<std::int8_t>(key.character)> 0x1B) {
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
    if (viewer_.state.insertMode != 0) {
        for (std::size_t i = field_.capacity - 1u; i > here; --i) {
            cells[i] = cells[i - 1];
        }
        redraw();
    }
    cells[here] = character;
    viewer_.screen.biosWriteCell(character, typedAttribute);
    place(++index_);
}

}  // namespace

std::string PromptField::text() const {
    std::string out;
    for (std::size_t i = 0; i < capacity && cells[i] != 0; ++i) {
        out.push_back(static_cast<char>(cells[i]));
    }
    return out;
}

EditEnd editPromptField(viewer::Viewer& viewer, PromptField& field) {
    return FieldEdit(viewer, field).run();
}

void drawPromptField(viewer::Viewer& viewer, const PromptField& field) {
    auto& screen = viewer.screen;
    const platform::CursorPosition start = screen.readCursor();
    screen.writeCells(' ', typedAttribute, field.capacity);
    for (std::size_t i = 0; i < field.capacity && field.cells[i] != 0; ++i) {
        screen.biosSetCursor(start.row, start.column + static_cast<int>(i));
        screen.biosWriteCell(field.cells[i], storedAttribute);
    }
    screen.biosSetCursor(start.row, start.column);
}

void clearPromptField(PromptField& field) {
    for (std::size_t i = 0; i < field.capacity; ++i) {
        field.cells[i] = 0;
    }
}

}  // namespace selfdoc::prompts
