#include "console/codepage.hpp"
#include "console/colours.hpp"
#include "console/conio.hpp"
#include "display/display.hpp"
#include "display/layout.hpp"
#include "karvo/rules.hpp"

namespace {
constexpr int status_row = layout::status_row, status_width = 38;

// Where each range text starts on the status line, by code 0 (the typed
// roughness) to 5; the texts are the calculator's rules.
constexpr int range_columns[6] = {10, 10, 10, 7, 7, 7};
constexpr int too_many_figures_column = 6;

void show_range(int cell, karvo::duct_units units) {
    const std::string text =
        cp437_from_utf8(cell < 1 ? duct_roughness_range_for(units).text : duct_cell_range(cell, units).text);
    // The metric texts are centred on the line.
    const int column = units == karvo::duct_units::ip ? range_columns[cell < 1 ? 0 : cell]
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
            textbackground(pc::black);
            textcolor(pc::red);
            clear_line();
            return;
        }
}

void duct_beep(duct_status status, karvo::duct_units units) {
    // A clear and "nothing" leave the line as it is; every message begins
    // on a ready one.
    if (status != duct_status::clear && status != duct_status::nothing) duct_status_ready();
    textbackground(pc::black);
    textcolor(pc::red);
    switch (status) {
    case duct_status::too_many_figures:
        gotoxy(too_many_figures_column, status_row);
        cprintf("Too many figures entered");
        break;
    case duct_status::clear: clear_line(); break;
    case duct_status::nothing: break;
    case duct_status::roughness_prompt:
        textcolor(pc::green);
        gotoxy(layout::status_col, status_row);
        cprintf(units == karvo::duct_units::ip ? "Duct roughness in feet" : "Duct roughness in mm");
        break;
    default:  // the range of the roughness or of a cell
        show_range(static_cast<int>(status), units);
        break;
    }
    // Only the refusals of the flow, diameter, velocity and friction rate sound.
    if (status == duct_status::flow_range || status == duct_status::diameter_range ||
        status == duct_status::velocity_range || status == duct_status::friction_range) {
        sound(50);
        delay(90);
        nosound();
    }
    textbackground(pc::blue);
}
