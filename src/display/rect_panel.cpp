#include "console/conio.hpp"
#include "display/display.hpp"
#include "duct/duct.hpp"

#include <cstdint>
#include <cstring>

namespace {
// A rectangle side is never below the 1-inch size step: the rectangle
// relation is undefined for a side of 0, and a ratio over 0 is no number.
double at_least_one_inch(double side) { return side < 1.0 ? 1.0 : side; }

// The frame of a list whose last row is 'last' (0 to 14) from row 6:
// those rows blanked in white on blue, the side edges down to the bottom
// edge, and the bottom edge right below the last row.
void draw_frame(int last) {
    char buf[25];
    textcolor(15);
    textbackground(1);
    std::memset(buf, 0, sizeof buf);
    std::memset(buf, ' ', 16);
    for (int i = 0; i <= last; ++i) {
        gotoxy(51, 6 + i);
        cprintf("%s", buf);
    }
    for (int i = 0; i <= last + 1; ++i) {
        gotoxy(50, 6 + i);
        putch(0xDB);
        gotoxy(67, 6 + i);
        putch(0xDB);
    }
    std::memset(buf, 0xDC, 16);
    gotoxy(51, last + 7);
    cprintf("%s", buf);
}

// Below the bottom edge, to row 23, black: nothing of a longer list stays.
void blank_below(int last) {
    textbackground(0);
    for (int row = last + 8; row <= 23; ++row) {
        gotoxy(50, row);
        clreol();
    }
    textbackground(1);
}
}  // namespace

void duct_rect_pop(double d, double aspect) {
    std::int16_t size[16][2];
    float aspe[16];
    std::int16_t sizes = 0;

    // The recalculation rules can size ducts far below any entered diameter
    // (a friction rate computed from a small, fast duct, then a small flow).
    // A duct narrower than the smallest rectangle, 1 x 1 in: the panel
    // says so inside its frame instead of listing sizes.
    if (!(d >= duct_equivalent_diameter(1.0, 1.0))) {
        draw_frame(0);
        textcolor(14);
        gotoxy(51, 6);
        cprintf(" below 1 x 1 in ");
        textcolor(7);
        blank_below(0);
        return;
    }
    double square = 0.9148 * d;
    double x = at_least_one_inch(duct_round(square));
    double y = at_least_one_inch(duct_round(duct_rect(d, x)));
    if (y < x) {
        size[0][0] = static_cast<std::int16_t>(y);
        size[0][1] = static_cast<std::int16_t>(x);
        aspe[0] = static_cast<float>(x / y);
    } else {
        size[0][0] = static_cast<std::int16_t>(x);
        size[0][1] = static_cast<std::int16_t>(y);
        aspe[0] = static_cast<float>(y / x);
    }
    // Each further row is one size step shorter; below a diameter of about
    // 1.889 in the first row's short side is already 1 in, and that row is
    // the whole list.
    double caspect = 0.0;
    do {
        double step = x < 21.6 ? 1.0 : (x < 53.0 ? 2.0 : 4.0);
        if (size[sizes][0] - step < 1.0) break;
        sizes = static_cast<std::int16_t>(sizes + 1);
        size[sizes][0] = static_cast<std::int16_t>(size[sizes - 1][0] - step);
        x = size[sizes][0];
        y = at_least_one_inch(duct_round(duct_rect(d, x)));
        size[sizes][1] = static_cast<std::int16_t>(y);
        caspect = y / x;
        aspe[sizes] = static_cast<float>(caspect);
    } while (caspect < aspect && sizes < 14 && size[sizes][0] > 2);

    draw_frame(sizes);
    for (int i = 0; i <= sizes; ++i) {
        gotoxy(52, 6 + i);
        textcolor(14);
        cprintf("%#3d x %-#3d", size[i][0], size[i][1]);
        textcolor(7);
        cprintf(" %#4.1f", static_cast<double>(aspe[i]));
    }
    blank_below(sizes);
}
