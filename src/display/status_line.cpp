#include "console/codepage.hpp"
#include "console/conio.hpp"
#include "display/display.hpp"
#include "karvo/rules.hpp"

namespace {
constexpr int status_row = 14, status_width = 38;

// Where each range text starts on the status line, by code 0 (the typed
// roughness) to 5; the texts are the calculator's rules.
constexpr int range_columns[6] = {10, 10, 10, 7, 7, 7};
constexpr int too_many_figures_column = 6;

void show_range(int cell, duct_units units) {
    const std::string text =
        cp437_from_utf8(cell < 1 ? duct_roughness_range_for(units).text : duct_cell_range(cell, units).text);
    // The metric texts are centred on the line.
    const int column = units == duct_units::ip ? range_columns[cell < 1 ? 0 : cell]
                                               : 1 + (status_width - static_cast<int>(text.size())) / 2;
    gotoxy(column, status_row);
    cprintf("%s", text.c_str());
}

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

void duct_beep(duct_status status, duct_units units) {
    const int cell = static_cast<int>(status);
    if (cell < 7 || cell > 9) duct_status_ready();
    textbackground(0);
    textcolor(4);
    if (cell < 6) {
        show_range(cell, units);
    } else if (cell == 6) {
        gotoxy(too_many_figures_column, status_row);
        cprintf("Too many figures entered");
    } else if (cell < 9) {
        clear_line();
    } else if (cell > 9) {
        textcolor(2);
        gotoxy(5, status_row);
        cprintf(units == duct_units::ip ? "Duct roughness in feet" : "Duct roughness in mm");
    }
    if (cell >= 1 && cell <= 4) {
        sound(50);
        delay(90);
        nosound();
    }
    textbackground(1);
}
