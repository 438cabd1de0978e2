#include "calc/calc.hpp"
#include "console/conio.hpp"
#include "display/display.hpp"
#include "duct/duct.hpp"

#include <cstring>

namespace {
// The key guide on the title line: exactly 68 characters, columns 10 to 77.
constexpr char key_guide[] = "F1 Help   Alt-R Material   Alt-E Roughness   Alt-V Version  Esc Quit";
static_assert(sizeof key_guide - 1 == 68, "the key guide fills columns 10 to 77");

const char* const rough_rows[7] = {
    "Duct Roughness (feet)",     "PVC Plastic       0.00010", "Galvanized Steel  0.00030",
    "Lined             0.00300", "Flex (extended)   0.01000", "Default           0.00075", "",
};
}  // namespace

void duct_init(duct_state& st) {
    std::memset(&st, 0, sizeof st);
    st.epsi = 0.00075;
    st.aspect = 5.1;
    st.flow_o = 1000.0;
    st.fric_o = 0.1;
    st.leng_o = 100.0;
    st.newnum = 0.0;
    st.stringe = st.string;
    st.cell = 1;
    st.key = 0;
    st.jumper = 0;
    st.stringl = 0;
    st.beep = 1;
    st.dummy = 0;
}

void duct_startup_screen(duct_state& st) {
    textbackground(0);
    clrscr();
    textbackground(1);
    textcolor(15);
    gotoxy(1, 25);
    cprintf("  KARVO  ");
    textcolor(11);
    cprintf("%s", key_guide);

    for (int i = 0; i < 7; ++i) std::strcpy(st.roughs[i], rough_rows[i]);

    textbackground(0);
    textcolor(2);
    gotoxy(5, 14);
    cprintf("Duct roughness, \xee = %7.5f", st.epsi);

    duct_start();

    st.parm[4] = st.leng_o;
    st.parm[3] = st.fric_o;
    st.parm[0] = st.flow_o;
    st.parm[1] = duct_diameter_ff(st.parm[0], st.parm[3], st.epsi);
    st.parm[2] = duct_velocity(st.parm[0], st.parm[1]);
    st.parm[5] = st.parm[4] * st.parm[3] / 100;

    duct_fresh_all(st.parm);
    duct_fresh(0, 1, st.parm[0]);
    duct_rect_pop(st.parm[1], st.aspect);

    // Heading of the rectangle panel, its rows built in the entry buffer.
    textbackground(1);
    textcolor(15);
    std::memset(st.string, 0, 17);
    std::memset(st.string, 0xDF, 16);
    gotoxy(51, 3);
    cprintf("%s", st.string);
    std::memset(st.string, ' ', 16);
    gotoxy(51, 4);
    cprintf("%s", st.string);
    std::memset(st.string, 0xC4, 16);
    gotoxy(51, 5);
    cprintf("%s", st.string);
    for (int row = 3; row <= 5; ++row) {
        gotoxy(50, row);
        putch(0xDB);
        gotoxy(67, row);
        putch(0xDB);
    }
    std::memset(st.string, 0, sizeof st.string);
    textcolor(14);
    gotoxy(54, 4);
    cprintf("Rectangular");

    st.cell = 1;
    duct_fresh(0, 1, st.parm[0]);
    duct_dot(1);
}

void duct_main(void (*observe)(const duct_state&)) {
    duct_state st;
    duct_init(st);
    if (observe) observe(st);
    duct_startup_screen(st);
    duct_loop(st);
}
