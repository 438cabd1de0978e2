#include "console/colours.hpp"
#include "console/conio.hpp"
#include "display/display.hpp"
#include "display/layout.hpp"
#include "karvo/duct.hpp"
#include "karvo/rules.hpp"

#include <cstring>

namespace {
// The frame of a list whose last row is 'last' (0 to 14) from row 6:
// those rows blanked in white on blue, the side edges down to the bottom
// edge, and the bottom edge right below the last row.
void draw_frame(int last) {
    char buf[25];
    textcolor(pc::white);
    textbackground(pc::blue);
    std::memset(buf, 0, sizeof buf);
    std::memset(buf, ' ', 16);
    for (int i = 0; i <= last; ++i) {
        gotoxy(layout::panel_left + 1, layout::panel_first_row + i);
        cprintf("%s", buf);
    }
    for (int i = 0; i <= last + 1; ++i) {
        gotoxy(layout::panel_left, layout::panel_first_row + i);
        putch(0xDB);
        gotoxy(layout::panel_right, layout::panel_first_row + i);
        putch(0xDB);
    }
    std::memset(buf, 0xDC, 16);
    gotoxy(layout::panel_left + 1, layout::panel_first_row + last + 1);
    cprintf("%s", buf);
}

// Below the bottom edge, to row 23, black: nothing of a longer list stays.
void blank_below(int last) {
    textbackground(pc::black);
    for (int row = last + 8; row <= 23; ++row) {
        gotoxy(layout::panel_left, row);
        clreol();
    }
    textbackground(pc::blue);
}

// A duct the list has no rows for: a notice inside a frame of one row.
void draw_notice(const char* text) {
    draw_frame(0);
    textcolor(pc::yellow);
    gotoxy(layout::panel_left + 1, layout::panel_first_row);
    cprintf("%s", text);
    textcolor(pc::light_grey);
    blank_below(0);
}
}  // namespace

void duct_rect_pop(double d, double aspect, karvo::duct_units units) {
    const bool metric = units != karvo::duct_units::ip;
    karvo::duct_rect_rows list = duct_rect_list_for(d, aspect, units);
    if (list.fit == karvo::duct_rect_fit::too_small) return draw_notice(metric ? " below 50 x 50  " : " below 1 x 1 in ");
    if (list.fit == karvo::duct_rect_fit::too_large) return draw_notice(metric ? " sides over 9999" : " sides over 999 ");
    int last = list.count - 1;
    draw_frame(last);
    for (int i = 0; i <= last; ++i) {
        // Sides of four digits in millimetres take the panel's first column.
        gotoxy(layout::panel_left + (metric ? 1 : 2), layout::panel_first_row + i);
        textcolor(pc::yellow);
        cprintf(metric ? "%4d x %-4d" : "%3d x %-3d", list.rows[i].shorter, list.rows[i].longer);
        textcolor(pc::light_grey);
        cprintf(" %4.1f", static_cast<double>(list.rows[i].ratio));
    }
    blank_below(last);
}
