/*
 * Prepares the calculator's state, draws the first screen and starts the key loop. duct_main fixes
 * the order: duct_init stores the settings and the starting duct for the chosen units,
 * duct_startup_screen sizes that duct and paints it, and duct_loop takes over with cell 1
 * highlighted. The starting flow, friction and length wait in their own fields of duct_state until
 * the screen step copies them to parm, so the table values are not ready after duct_init alone.
 */
#include "calc/calc.hpp"
#include "calc/materials.hpp"
#include "console/colours.hpp"
#include "console/conio.hpp"
#include "display/display.hpp"
#include "karvo/rules.hpp"

#include <cstdio>
#include <cstring>

namespace {
// The key guide on the title line: exactly 68 characters, columns 10 to 77.
constexpr char key_guide[] = "F1 Help   Alt-R Material   Alt-E Roughness   Alt-V Version  Esc Quit";
static_assert(sizeof key_guide - 1 == 68, "the key guide fills columns 10 to 77");

// Row 13, under the table and left of the panel: the air and the friction
// model when they are not the calculator's own (standard air, the
// Altshul-Tsal factor), in cyan on black; nothing at all when they are.
void show_conditions(const karvo::duct_settings& s) {
    if (duct_standard_air(s) && duct_default_model(s)) return;
    constexpr int row = 13, widest = 49;  // columns 1 to 49
    const bool metric = s.units != karvo::duct_units::ip;
    char text[128];
    if (duct_standard_air(s)) {
        std::snprintf(text, sizeof text, "Colebrook-White friction factor");
    } else {
        std::snprintf(text, sizeof text, "Air %.4g\xf8%c at %.5g %s, %.4g %s%s", duct_temp_from_f(s.air_temp_f, s.units),
                      metric ? 'C' : 'F', duct_altitude_from_ft(s.altitude_ft, s.units), metric ? "m" : "ft",
                      duct_settings_density(s), metric ? "kg/m3" : "lb/ft3", duct_default_model(s) ? "" : ", Colebrook");
    }
    // Cuts a long line so that it ends at column 49, left of the panel's edge at column 50. For a
    // shorter text this writes beyond its own end mark and changes nothing.
    text[widest] = '\0';
    textbackground(pc::black);
    textcolor(pc::cyan);
    gotoxy(1, row);
    cprintf("%s", text);
}
}  // namespace

void duct_init(duct_state& st, const karvo::duct_settings& settings) {
    st = duct_state{};
    const karvo::duct_startup_duct start = duct_startup_for(settings.units);
    st.settings = settings;
    st.cond = duct_settings_conditions(settings);
    st.epsi = start.epsi;
    st.aspect = start.aspect;
    st.flow_o = start.flow;
    st.fric_o = start.friction;
    st.leng_o = start.length;
    st.newnum = 0.0;
    st.cell = 1;
    st.key = 0;
    st.entry_end = entry_typing;
    st.stringl = 0;
    st.clear_status = 1;
    st.material_chosen = false;
}

void duct_startup_screen(duct_state& st) {
    textbackground(pc::black);
    clrscr();
    textbackground(pc::blue);
    textcolor(pc::white);
    gotoxy(1, 25);
    cprintf("  KARVO  ");
    textcolor(pc::light_cyan);
    cprintf("%s", key_guide);

    duct_material_menu_rows(st.roughs, st.settings.units);

    textbackground(pc::black);
    textcolor(pc::green);
    duct_roughness_line(st.epsi, st.settings.units);

    duct_start();

    // Cells 5, 4 and 1 are the given ones: length, friction and flow. They must be in place before
    // duct_resize, which works the rest out from them.
    st.parm[4] = st.leng_o;
    st.parm[3] = st.fric_o;
    st.parm[0] = st.flow_o;
    duct_resize(st.parm, karvo::cell_flow, st.epsi, st.cond);

    duct_fresh_all(st.parm, st.settings.units);
    duct_fresh(highlighted, 1, st.parm[0], st.settings.units);
    duct_rect_pop(st.parm[1], st.aspect, st.settings.units);

    // Heading of the rectangle panel, its rows built in the entry buffer.
    textbackground(pc::blue);
    textcolor(pc::white);
    // Zeroing 17 bytes puts an end mark after the 16 that each fill sets; the two later fills rely
    // on it still being there.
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
    // The buffer goes back to empty, as later entries use it for typed characters.
    std::memset(st.string, 0, sizeof st.string);
    textcolor(pc::yellow);
    gotoxy(54, 4);
    cprintf("Rectangular");

    show_conditions(st.settings);
    textbackground(pc::blue);
    st.cell = 1;
    duct_fresh(highlighted, 1, st.parm[0], st.settings.units);
    duct_dot(1);
}

// observe may be null; otherwise it sees the state once, after duct_init and before anything is
// drawn. duct_loop ends the process, so this function does not return to its caller.
void duct_main(void (*observe)(const duct_state&), const karvo::duct_settings& settings) {
    duct_state st;
    duct_init(st, settings);
    if (observe) observe(st);
    duct_startup_screen(st);
    duct_loop(st);
}
