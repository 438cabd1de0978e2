// The calculator: main's state for the whole run, and the steps of its
// keyboard loop that work on it.
#pragma once

#include "console/key_tables.hpp"
#include "karvo/settings.hpp"

// How value entry ended: still typing, taken or abandoned, or ended by Up
// or Down, which the loop then acts on without reading a new key.
enum duct_entry_end : int { entry_typing = 0, entry_done = 1, entry_moved = 2 };

// Everything main keeps while the calculator runs, in one place. Nothing
// of it is global; main hands it to the steps below.
struct duct_state {
    // The six quantities: flow CFM, diameter in, velocity ft/min, friction
    // rate in. of water per 100 ft, length ft, pressure drop in. of water.
    double parm[6];
    double epsi;     // wall roughness, ft
    double aspect;   // the rectangle panel ends at this long/short ratio
    double flow_o, fric_o, leng_o;  // the start-up duct
    double newnum;   // the number an entry produced
    double oldnum;   // the value before the current edit
    char string[81]; // entry text
    char roughs[7][50];  // rows of the material menu: title, five materials, an empty row
    int cell;        // current cell, 1 to 5
    int key;         // last key code
    duct_entry_end entry_end;
    int stringl;     // length of the entry text
    int clear_status;  // > 0: the status line is cleared at the next key (3: an entry abandoned with Esc)
    bool material_chosen;
    // What the calculator was started with: the units it shows and reads
    // (parm and epsi stay inch-pound), the air and the friction model; and
    // the conditions they give the relations.
    karvo::duct_settings settings;
    karvo::duct_conditions cond;
};

// The row the cursor is left on when the program ends: the results stay
// above it, and the shell goes on from there.
constexpr int duct_exit_row = 16;

// Key codes as getkey gives them, from the key table.
enum duct_key : int {
    key_ctrl_c = keys::code_of(keys::ascii_word(0x03)),
    key_backspace = keys::code_of(keys::ascii_word(0x08)),
    key_enter = keys::code_of(keys::ascii_word(0x0D)),
    key_ctrl_z = keys::code_of(keys::ascii_word(0x1A)),
    key_esc = keys::code_of(keys::ascii_word(0x1B)),
    key_alt_q = keys::code_of(keys::alt_word('q')),
    key_alt_e = keys::code_of(keys::alt_word('e')),
    key_alt_r = keys::code_of(keys::alt_word('r')),
    key_alt_p = keys::code_of(keys::alt_word('p')),
    key_alt_s = keys::code_of(keys::alt_word('s')),
    key_alt_d = keys::code_of(keys::alt_word('d')),
    key_alt_f = keys::code_of(keys::alt_word('f')),
    key_alt_h = keys::code_of(keys::alt_word('h')),
    key_alt_l = keys::code_of(keys::alt_word('l')),
    key_alt_x = keys::code_of(keys::alt_word('x')),
    key_alt_v = keys::code_of(keys::alt_word('v')),
    key_f1 = keys::code_of(keys::named_word(keys::named::f1, 0)),
    key_home = keys::code_of(keys::named_word(keys::named::home, 0)),
    key_up = keys::code_of(keys::named_word(keys::named::up, 0)),
    key_pgup = keys::code_of(keys::named_word(keys::named::pgup, 0)),
    key_left = keys::code_of(keys::named_word(keys::named::left, 0)),
    key_end = keys::code_of(keys::named_word(keys::named::end, 0)),
    key_down = keys::code_of(keys::named_word(keys::named::down, 0)),
    key_pgdn = keys::code_of(keys::named_word(keys::named::pgdn, 0)),
};
// The codes the calculator has always had.
static_assert(key_ctrl_c == 3 && key_enter == 13 && key_esc == 27 && key_alt_q == 144 && key_alt_x == 173 &&
              key_f1 == 187 && key_home == 199 && key_down == 208 && key_pgdn == 209);

// The keys that end the calculator, with their names.
struct duct_exit_key {
    int code;
    const char* name;
};
inline constexpr duct_exit_key duct_exit_keys[] = {
    {key_esc, "Esc"}, {key_ctrl_c, "Ctrl-C"}, {key_ctrl_z, "Ctrl-Z"}, {key_alt_q, "Alt-Q"}, {key_alt_x, "Alt-X"},
};
constexpr bool duct_is_exit_key(int key) {
    for (const duct_exit_key& k : duct_exit_keys)
        if (k.code == key) return true;
    return false;
}

// Whether the calculator acts on the key anywhere (the loop, a value entry,
// the material menu): what a face keeps from its host and gives the
// calculator, and no other (the web page gives the rest back to the
// browser).
bool duct_takes_key(int key);

// The state of the start-up duct, before anything is drawn or computed.
// settings: the mode the screen shows and reads (its start-up duct too),
// the air and the friction model.
void duct_init(duct_state& st, const karvo::duct_settings& settings = {});
// Draws the first screen, with the start-up computation in its place.
void duct_startup_screen(duct_state& st);
// The keyboard loop, until an exit key; then the exit sequence, which ends
// the process with status 0.
[[noreturn]] void duct_loop(duct_state& st);

// F1 / Alt-H: the entry prompt of the current cell on the status line.
void duct_prompt(duct_state& st);
// A digit or point in the loop: value entry into the current cell, then
// the recalculation.
void duct_entry(duct_state& st);
// The other quantities brought back into agreement with the edited cell.
void duct_recalc(duct_state& st);
// Alt-P, Alt-S, Alt-D, Alt-F, Alt-L and Alt-R (the menu): a material.
void duct_material(duct_state& st);
// Alt-E: a roughness typed in.
void duct_typed_roughness(duct_state& st);

// The whole calculator on whatever console is attached. observe, when
// given, is told where main's state lives (tests and fuzzing check it).
[[noreturn]] void duct_main(void (*observe)(const duct_state&) = nullptr, const karvo::duct_settings& settings = {});
