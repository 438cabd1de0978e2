#include "calc/calc.hpp"
#include "console/conio.hpp"
#include "console/keyboard.hpp"
#include "display/display.hpp"
#include "duct/duct.hpp"
#include "menu/popup_menu.hpp"

#include <cstdlib>
#include <cstring>

namespace {
struct material {
    int key;
    double epsi;      // ft
    const char* message;
};
// By menu line 1 to 5.
constexpr material materials[5] = {
    {key_alt_p, 0.0001, "  PVC Plastic  \xee = 0.0001"},
    {key_alt_s, 0.0003, "Galvanized Steel \xee = 0.0003"},
    {key_alt_l, 0.003, "   Lined Duct \xee = 0.0030"},
    {key_alt_f, 0.01, "Flex (extended)  \xee = 0.0100"},
    {key_alt_d, 0.00075, "   Default  \xee = 0.00075"},
};

// The typed roughness: what the check takes without a refusal, and what
// the entry takes at all.
constexpr double check_low = 0.0001, check_high = 0.015;
constexpr double taken_low = 0.00005, taken_high = 0.05;
constexpr int refusals_to_give_up = 4;
// The entry text starts at column 25 of row 15, inside the entry line's
// columns 1 to 34: it shows at most 10 characters.
constexpr int field_col = 25, field_row = 15, field_width = 10;
static_assert(field_col + field_width - 1 <= 34, "the field stays on the entry line");

void recalc_for_roughness(duct_state& st) {
    double* parm = st.parm;
    parm[1] = duct_diameter_ff(parm[0], parm[3], st.epsi);
    parm[2] = duct_velocity(parm[0], parm[1]);
    parm[5] = parm[4] * parm[3] / 100;
    duct_fresh_all(parm);
    duct_fresh(0, st.cell, parm[st.cell - 1]);
    duct_rect_pop(parm[1], st.aspect);
}

void show_field(const duct_state& st) {
    textbackground(0);
    textcolor(14);
    gotoxy(field_col, field_row);
    cprintf("%10s", "");  // field_width blanks
    gotoxy(field_col, field_row);
    cprintf("%s", st.string);
}

void roughness_line(double epsi) {
    gotoxy(5, 14);
    cprintf("Duct roughness, \xee = %7.5f", epsi);
}
}  // namespace

void duct_material(duct_state& st) {
    if (st.key == key_alt_r) {
        st.dummy = popup_menu(st.roughs, 7, 1, 13, 3, 10, 22);
        if (st.dummy >= 1 && st.dummy <= 5)
            st.key = materials[st.dummy - 1].key;
        else
            st.dummy = 0;
    } else {
        st.dummy = 1;
    }
    st.beep = 1;
    duct_status_ready();
    textbackground(0);
    textcolor(2);
    gotoxy(5, 14);
    if (st.dummy == 0) {
        cprintf("  Roughness not modified");
        return;
    }
    for (const material& m : materials)
        if (m.key == st.key) {
            st.epsi = m.epsi;
            cprintf("%s", m.message);
        }
    recalc_for_roughness(st);
}

void duct_typed_roughness(duct_state& st) {
    st.oldnum = st.epsi;
    st.epsi = 0;
    st.stringl = 0;
    st.beep = 0;
    st.string[0] = '\0';

    duct_status_ready();
    textbackground(0);
    textcolor(6);
    roughness_line(st.oldnum);
    gotoxy(5, 15);
    cprintf(" New roughness, \xee = ");

    do {
        textcolor(14);
        st.key = getkey();
        std::size_t len = std::strlen(st.string);
        if ((st.key >= '0' && st.key <= '9') || st.key == '.') {
            if (len < static_cast<std::size_t>(field_width)) {
                st.string[len] = static_cast<char>(st.key);
                st.string[len + 1] = '\0';
            }
            show_field(st);
        } else if (st.key == key_esc) {
            st.epsi = st.oldnum;
            st.key = 0;
        } else if (st.key == key_f1 || st.key == key_alt_h) {
            duct_beep(8);
            duct_beep(10);
            show_field(st);
        } else if (st.key == key_enter) {
            st.epsi = std::strtod(st.string, &st.stringe);
            if (st.epsi < check_low || st.epsi > check_high) {
                duct_beep(8);
                duct_beep(0);
                st.beep = st.beep + 1;
                st.string[0] = '\0';
                show_field(st);
            }
        } else if (st.key == key_left || st.key == key_backspace) {
            if (len > 0) st.string[len - 1] = '\0';
            show_field(st);
        }
        if (st.beep >= refusals_to_give_up) st.epsi = st.oldnum;
        st.stringl = static_cast<int>(std::strlen(st.string));
    } while (st.epsi < taken_low || st.epsi > taken_high);

    duct_beep(8);
    textbackground(0);
    textcolor(2);
    gotoxy(1, 15);
    cprintf("%34s", "");
    if (st.key == key_enter) {
        roughness_line(st.epsi);
        recalc_for_roughness(st);
    } else {
        gotoxy(5, 14);
        cprintf("  Roughness not modified ");
    }
}
