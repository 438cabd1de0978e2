#include "calc/calc.hpp"
#include "console/conio.hpp"
#include "console/keyboard.hpp"
#include "display/display.hpp"

namespace {
bool is_exit_key(int key) {
    return key == key_esc || key == key_ctrl_c || key == key_ctrl_z || key == key_alt_q || key == key_alt_x;
}

bool is_cursor_key(int key) {
    return key == key_down || key == key_up || key == key_home || key == key_end || key == key_pgup || key == key_pgdn;
}

bool is_material_key(int key) {
    return key == key_alt_p || key == key_alt_s || key == key_alt_d || key == key_alt_f || key == key_alt_r ||
           key == key_alt_l;
}

// The highlight moves over cells 1 to 5 and wraps; the pressure drop is
// never current.
void move_cursor(duct_state& st) {
    duct_fresh(1, st.cell, st.parm[st.cell - 1]);
    switch (st.key) {
    case key_home: st.cell = 1; break;
    case key_end: st.cell = 5; break;
    case key_down: case key_pgdn: st.cell = st.cell < 5 ? st.cell + 1 : 1; break;
    default: st.cell = st.cell > 1 ? st.cell - 1 : 5; break;  // Up, PgUp
    }
    duct_fresh(0, st.cell, st.parm[st.cell - 1]);
}

void show_version(duct_state& st) {
    st.beep = 1;
    duct_status_ready();
    textbackground(0);
    textcolor(15);
    gotoxy(10, 14);
    cprintf("KARVO");
    textcolor(13);
    cprintf(" Version 1.2");
}

[[noreturn]] void exit_sequence() {
    textbackground(0);
    gotoxy(1, 25);
    cprintf("%79s", "");
    gotoxy(1, 16);
    console_exit(0);
}
}  // namespace

void duct_loop(duct_state& st) {
    do {
        if (st.jumper < 2) {
            st.key = getkey();
            if (st.beep > 0) {
                st.beep = 0;
                duct_beep(8);
            }
        }
        st.jumper = 0;

        if (is_cursor_key(st.key))
            move_cursor(st);
        else if (st.key == key_alt_v)
            show_version(st);
        else if (is_material_key(st.key))
            duct_material(st);
        else if (st.key == key_alt_e)
            duct_typed_roughness(st);
        else if (st.key == key_f1 || st.key == key_alt_h)
            duct_prompt(st);
        else if ((st.key >= '0' && st.key <= '9') || st.key == '.')
            duct_entry(st);

        duct_fresh(0, st.cell, st.parm[st.cell - 1]);
        duct_dot(st.cell);
    } while (!is_exit_key(st.key));
    exit_sequence();
}
