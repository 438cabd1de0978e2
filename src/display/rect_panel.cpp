#include "console/conio.hpp"
#include "display/display.hpp"
#include "duct/duct.hpp"

#include <cstdint>
#include <cstring>

namespace {
// A rectangle side is never below the 1-inch size step: the rectangle
// relation is undefined for a side of 0, and a ratio over 0 is no number.
double at_least_one_inch(double side) { return side < 1.0 ? 1.0 : side; }


// A duct narrower than the smallest rectangle, 1 x 1 in: the panel says
// so inside its frame instead of listing sizes.
void draw_too_small() {
    textcolor(15);
    textbackground(1);
    for (int row = 6; row <= 7; ++row) {
        gotoxy(50, row);
        putch(0xDB);
        gotoxy(67, row);
        putch(0xDB);
    }
    textcolor(14);
    gotoxy(51, 6);
    cprintf(" below 1 x 1 in ");
    textcolor(15);
    gotoxy(51, 7);
    cprintf("\xdc\xdc\xdc\xdc\xdc\xdc\xdc\xdc\xdc\xdc\xdc\xdc\xdc\xdc\xdc\xdc");
    textbackground(0);
    for (int row = 8; row <= 23; ++row) {
        gotoxy(50, row);
        clreol();
    }
    textcolor(7);
    textbackground(1);
}
}  // namespace

void duct_rect_pop(double d, double aspect) {
    std::int16_t size[16][2];
    float aspe[16];
    std::int16_t sizes = 0;
    char buf[25];

    // The recalculation rules can size ducts far below any entered diameter
    // (a friction rate computed from a small, fast duct, then a small flow).
    if (!(d >= duct_equivalent_diameter(1.0, 1.0))) {
        draw_too_small();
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

    textcolor(15);
    textbackground(1);
    std::memset(buf, 0, sizeof buf);
    std::memset(buf, ' ', 16);
    for (int i = 0; i <= sizes; ++i) {
        gotoxy(51, 6 + i);
        cprintf("%s", buf);
    }
    for (int i = 0; i <= sizes + 1; ++i) {
        gotoxy(50, 6 + i);
        putch(0xDB);
        gotoxy(67, 6 + i);
        putch(0xDB);
    }
    std::memset(buf, 0xDC, 16);
    gotoxy(51, sizes + 7);
    cprintf("%s", buf);
    for (int i = 0; i <= sizes; ++i) {
        gotoxy(52, 6 + i);
        textcolor(14);
        cprintf("%#3d x %-#3d", size[i][0], size[i][1]);
        textcolor(7);
        cprintf(" %#4.1f", static_cast<double>(aspe[i]));
    }
    textbackground(0);
    for (int row = sizes + 8; row <= 23; ++row) {
        gotoxy(50, row);
        clreol();
    }
    textbackground(1);
}
