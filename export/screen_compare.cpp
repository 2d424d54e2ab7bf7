/*
 * Answers whether two text screens are equal, checking the cursor before the grid and leaving at
 * the first cell that differs.
 */
#include "export/screen_compare.h"

namespace selfdoc::exporting {

bool sameScreen(const platform::CellScreen& a, const platform::CellScreen& b) {
    if (a.cursor() != b.cursor()) {
        return false;
    }
    for (int row = 0; row < platform::screenRows; ++row) {
        for (int column = 0; column < platform::screenColumns; ++column) {
            if (a.at(row, column) != b.at(row, column)) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace selfdoc::exporting
