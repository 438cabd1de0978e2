#include "console/conio.hpp"
#include "display/display.hpp"

namespace {
constexpr int status_row = 14, status_width = 38;

struct message {
    int column;
    const char* text;
};
// By code 0 (and below) to 6; "\xf3" is the sign less-or-equal, "\xee" epsilon.
constexpr message messages[7] = {
    {10, "0.0001 \xf3 \xee \xf3 0.0100"},
    {10, "50 \xf3 CFM \xf3 200,000"},
    {10, "4 \xf3 Diameter \xf3 120"},
    {7, "300 \xf3 Velocity \xf3 10000"},
    {7, "0.01 \xf3 Friction \xf3 10.0"},
    {7, "0 \xf3 Duct Length \xf3 50000"},
    {6, "Too many figures entered"},
};

void clear_line() {
    gotoxy(1, status_row);
    cprintf("%38s", "");
}
}  // namespace

void duct_status_ready() {
    unsigned char line[status_width * 2];
    gettext(1, status_row, status_width, status_row, line);
    for (int i = 0; i < status_width; ++i)
        if (line[2 * i] != ' ') {
            textbackground(0);
            textcolor(4);
            clear_line();
            return;
        }
}

void duct_beep(int cell) {
    if (cell < 7 || cell > 9) duct_status_ready();
    textbackground(0);
    textcolor(4);
    if (cell < 7) {
        const message& m = messages[cell < 1 ? 0 : cell];
        gotoxy(m.column, status_row);
        cprintf("%s", m.text);
    } else if (cell < 9) {
        clear_line();
    } else if (cell > 9) {
        textcolor(2);
        gotoxy(5, status_row);
        cprintf("Duct roughness in feet");
    }
    if (cell >= 1 && cell <= 4) {
        sound(50);
        delay(90);
        nosound();
    }
    textbackground(1);
}
