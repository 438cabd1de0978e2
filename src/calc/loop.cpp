/*
 * Runs the calculator's key loop: it reads a key, hands it to one handler, repaints the
 * highlighted cell and repeats until an exit key, then blanks the bottom row and ends the process.
 * The handlers share one duct_state, and some replace st.key, so the exit test judges the key the
 * handler left behind, not the one read at the top. entry_end carries a typed value's closing
 * arrow into the next pass, and clear_status tells that pass whether a message waits to be erased.
 */
#include "calc/calc.hpp"
#include "calc/materials.hpp"
#include "console/colours.hpp"
#include "console/conio.hpp"
#include "console/keyboard.hpp"
#include "display/display.hpp"
#include "display/layout.hpp"
#include "karvo/version.hpp"

#include <string>
#include <utility>

namespace {

bool is_cursor_key(int key) {
    return key == key_down || key == key_up || key == key_home || key == key_end || key == key_pgup || key == key_pgdn;
}

// Alt-R opens the menu; each material's own key chooses it directly.
bool is_material_key(int key) {
    if (key == key_alt_r) return true;
    for (const duct_material_key& m : duct_material_keys)
        if (m.key == key) return true;
    return false;
}

// The material menu's moves beyond the cursor keys: the box one column
// either way, and with Ctrl to an edge.
bool is_menu_move_key(int key) {
    using keys::named;
    constexpr int plain = 0, ctrl = keys::mod_ctrl;
    for (auto [k, mods] : {std::pair{named::left, plain}, std::pair{named::right, plain}, std::pair{named::left, ctrl},
                           std::pair{named::right, ctrl}, std::pair{named::pgup, ctrl}, std::pair{named::pgdn, ctrl}})
        if (key == keys::code_of(keys::named_word(k, mods))) return true;
    return false;
}

// The highlight moves over cells 1 to 5 and wraps; the pressure drop is
// never current.
void move_cursor(duct_state& st) {
    // The old cell is repainted plain before st.cell changes, or two cells would stay highlighted.
    // Cells count from 1 and parm from 0, hence the minus one.
    duct_fresh(plain, st.cell, st.parm[st.cell - 1], st.settings.units);
    switch (st.key) {
    case key_home: st.cell = 1; break;
    case key_end: st.cell = 5; break;
    case key_down: case key_pgdn: st.cell = st.cell < 5 ? st.cell + 1 : 1; break;
    default: st.cell = st.cell > 1 ? st.cell - 1 : 5; break;  // Up, PgUp
    }
    duct_fresh(highlighted, st.cell, st.parm[st.cell - 1], st.settings.units);
}

void show_version(duct_state& st) {
    st.clear_status = 1;
    duct_status_ready();
    textbackground(pc::black);
    textcolor(pc::white);
    if (!duct_standard_air(st.settings) || !duct_default_model(st.settings)) {
        // Real air or Colebrook-White: the text names them, and the units
        // by the flow's, in the status line's 38 columns.
        std::string rest = " 1.2";
        if (st.settings.units == karvo::duct_units::si) rest += ", L/s";
        if (st.settings.units == karvo::duct_units::si_m3h) rest += ", m3/h";
        if (!duct_default_model(st.settings)) rest += ", Colebrook";
        if (!duct_standard_air(st.settings)) rest += ", real air";
        // Centres the five letters and rest together in the 38 columns. With standard inch-pound
        // units and real air only, rest has 14 characters: (38 - 5 - 14) / 2 is 9, so the text
        // starts at column 10.
        gotoxy(1 + (38 - 5 - static_cast<int>(rest.size())) / 2, 14);
        cprintf("KARVO");
        textcolor(pc::light_magenta);
        cprintf("%s", rest.c_str());
        return;
    }
    gotoxy(10, layout::status_row);
    cprintf("KARVO");
    textcolor(pc::light_magenta);
    cprintf(" Version %s", karvo::duct_version_short);
    // A metric mode says so; inch-pound, the calculator's own, says nothing.
    if (st.settings.units == karvo::duct_units::si) cprintf("  SI, L/s");
    if (st.settings.units == karvo::duct_units::si_m3h) cprintf("  SI, m3/h");
}

[[noreturn]] void exit_sequence() {
    textbackground(pc::black);
    gotoxy(1, 25);
    cprintf("%79s", "");
    gotoxy(1, duct_exit_row);
    console_exit(0);
}
}  // namespace

// Covers the entry handlers' keys as well as the loop's own: Enter and Backspace have no branch in
// duct_loop but are acted on inside duct_entry and duct_typed_roughness.
bool duct_takes_key(int key) {
    return is_cursor_key(key) || is_material_key(key) || is_menu_move_key(key) || duct_is_exit_key(key) ||
           key == key_alt_e || key == key_alt_v || key == key_f1 || key == key_alt_h || (key >= '0' && key <= '9') ||
           key == '.' || key == key_enter || key == key_backspace;
}

void duct_loop(duct_state& st) {
    do {
        // After entry_moved, st.key still holds the Up or Down that closed a typed value, so it is
        // used as it is and moves the highlight. No key is read, so a message the entry left stays
        // until the next one.
        if (st.entry_end != entry_moved) {
            st.key = getkey();
            if (st.clear_status > 0) {
                st.clear_status = 0;
                duct_beep(duct_status::clear, st.settings.units);
            }
        }
        st.entry_end = entry_typing;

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

        duct_fresh(highlighted, st.cell, st.parm[st.cell - 1], st.settings.units);
        duct_dot(st.cell);
    } while (!duct_is_exit_key(st.key));
    exit_sequence();
}
