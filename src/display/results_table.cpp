#include "console/conio.hpp"
#include "display/display.hpp"

#include <cstdint>
#include <cstring>

namespace {
const char* const labels[6] = {"Flow rate", "Diameter", "Velocity", "Friction rate", "Duct length", "Pressure drop"};

// Whole-number cells show their value truncated toward zero, as a 32-bit
// integer would hold it.
long whole(double v) { return static_cast<long>(static_cast<std::int32_t>(v)); }

void write_value(int cell, double v) {
    switch (cell) {
    case 2: cprintf("%#8.1f ", v); break;
    case 4: case 6: cprintf("%#8.4f ", v); break;
    default: cprintf("%#8ld ", whole(v)); break;
    }
}
}  // namespace

void duct_start() {
    char buf[28];
    const int rt = 12, ct = 31;
    textcolor(15);
    textbackground(1);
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
    textcolor(7);
    for (int i = 0; i < 6; ++i) {
        gotoxy(7, 6 + i);
        cprintf("%s", labels[i]);
    }
}

void duct_fresh_all(const double* par) {
    textbackground(1);
    textcolor(14);
    for (int cell = 1; cell <= 6; ++cell) {
        gotoxy(22, cell + 5);
        write_value(cell, par[cell - 1]);
    }
}

void duct_fresh(int flipper, int cell, double variable) {
    textcolor(flipper < 1 ? 11 : 14);
    gotoxy(22, cell + 5);
    textbackground(1);
    write_value(cell, variable);
}

void duct_dot(int cell) {
    gotoxy(30, cell + 5);
    putch(0xFA);
}
