#include "console/colours.hpp"
#include "console/conio.hpp"
#include "display/display.hpp"
#include "display/layout.hpp"
#include "karvo/rules.hpp"

#include <cstdint>
#include <cstring>

namespace {

// Right of the table's frame (column 31) nothing but a value too wide for
// its field ever writes on a value's row, up to the rectangle panel.
constexpr int first_col_outside = 32, last_col_outside = 49;
// The frame's right edge, where a nine-character value's blank falls.
constexpr int frame_col = layout::table_right;
constexpr std::uint8_t frame_glyph = 0xDB;
// The screen there as the start-up leaves it: blank, light grey on black.
constexpr std::uint8_t outside_blank_attr = 0x07;

// A value wider than its field is written whole; when a shorter one
// follows, the digits the wider one left on the frame's edge (column 31)
// and right of it are blanked: the edge as a nine-character value leaves
// it, a blank in the value's colours, and the cells outside as the
// start-up left them. The cursor and the current colours stay as the
// value left them.
void blank_old_overflow(int row) {
    if (wherey() != row) return;  // the value ran to the end of the row
    if (wherex() == frame_col) {
        std::uint8_t edge[2];
        gettext(frame_col, row, frame_col, row, edge);
        if (edge[0] != frame_glyph && edge[0] != ' ') {
            putch(' ');
            gotoxy(frame_col, row);
        }
    }
    int from = wherex() > first_col_outside ? wherex() : first_col_outside;
    std::uint8_t cells[2 * (last_col_outside - first_col_outside + 1)];
    int n = last_col_outside - from + 1;
    if (n <= 0) return;
    gettext(from, row, last_col_outside, row, cells);
    bool any = false;
    for (int i = 0; i < n; ++i) {
        any = any || cells[2 * i] != ' ' || cells[2 * i + 1] != outside_blank_attr;
        cells[2 * i] = ' ';
        cells[2 * i + 1] = outside_blank_attr;
    }
    if (any) puttext(from, row, last_col_outside, row, cells);
}

// Eight columns and a blank, the text the calculator's rules give the
// cell in the mode (a whole number truncated, or its decimals).
void write_value(int cell, double v_ip, karvo::duct_units units) {
    cprintf("%8s ", duct_shown_text(cell, v_ip, units).c_str());
    blank_old_overflow(layout::value_row(cell));
}
}  // namespace

void duct_start() {
    char buf[28];
    const int rt = layout::table_bottom, ct = layout::table_right;
    textcolor(pc::white);
    textbackground(pc::blue);
    std::memset(buf, 0, sizeof buf);
    std::memset(buf, ' ', 25);
    for (int i = 0; i <= rt - 5; ++i) {
        gotoxy(6, 5 + i);
        cprintf("%s", buf);
    }
    std::memset(buf, 0xDF, 25);
    gotoxy(6, 5);
    cprintf("%s", buf);
    std::memset(buf, 0xDC, 25);
    gotoxy(6, rt);
    cprintf("%s", buf);
    for (int i = 0; i <= rt - 5; ++i) {
        gotoxy(5, 5 + i);
        putch(0xDB);
        gotoxy(ct, 5 + i);
        putch(0xDB);
    }
    textcolor(pc::light_grey);
    for (int i = 0; i < 6; ++i) {
        gotoxy(layout::label_col, layout::value_row(i + 1));
        cprintf("%s", duct_cell_label(i + 1));
    }
}

void duct_fresh_all(const double* par, karvo::duct_units units) {
    textbackground(pc::blue);
    textcolor(pc::yellow);
    for (int cell = 1; cell <= 6; ++cell) {
        gotoxy(layout::value_col, layout::value_row(cell));
        write_value(cell, par[cell - 1], units);
    }
}

void duct_fresh(duct_look look, int cell, double variable, karvo::duct_units units) {
    textcolor(look == highlighted ? pc::light_cyan : pc::yellow);
    gotoxy(layout::value_col, layout::value_row(cell));
    textbackground(pc::blue);
    write_value(cell, variable, units);
}

void duct_dot(int cell) {
    gotoxy(layout::marker_col, layout::value_row(cell));
    putch(0xFA);
}
