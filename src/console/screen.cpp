/*
 * Writes bytes into the cell grid, where a line feed and a full row share one step down that
 * scrolls at the bottom.
 */
#include "console/screen.hpp"

#include <cstring>

void screen_scroll_up(pc_screen& s) {
    // Source and destination overlap by 23 rows, so this needs memmove, not memcpy.
    std::memmove(&s.cells[0][0], &s.cells[1][0], sizeof(pc_cell) * screen_cols * (screen_rows - 1));
    for (pc_cell& c : s.cells[screen_rows - 1]) c = pc_cell{' ', s.attr};
}

static void next_row(pc_screen& s) {
    if (s.row < screen_rows)
        ++s.row;
    else
        screen_scroll_up(s);
}

void screen_put(pc_screen& s, std::uint8_t ch) {
    if (ch == '\n') { next_row(s); return; }
    if (ch == '\r') { s.col = 1; return; }
    if (s.col < 1 || s.col > screen_cols || s.row < 1 || s.row > screen_rows) {
        s.stray_write = true;
        return;
    }
    s.at(s.col, s.row) = pc_cell{ch, s.attr};
    if (++s.col > screen_cols) {
        s.col = 1;
        next_row(s);
    }
}
