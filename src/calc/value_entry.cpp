/*
 * Takes a number typed over the highlighted cell, checks it against the cell's range and has the
 * duct re-sized; it also writes the prompt that says what the cell expects. Typing and range are
 * in the display units, while parm keeps inch-pound values, so an accepted number is converted on
 * the way in. The way an entry ended goes back to the main loop through st.key and st.entry_end,
 * and a refused entry leaves the cell's old value in place.
 */
#include "calc/calc.hpp"
#include "console/colours.hpp"
#include "console/conio.hpp"
#include "console/keyboard.hpp"
#include "display/display.hpp"
#include "display/layout.hpp"
#include "karvo/rules.hpp"

#include <cstdlib>
#include <cstring>

namespace {
struct prompt {
    int column;
    const char* text;
};
constexpr prompt prompts[5] = {
    {7, "Enter flow rate in CFM"},        {6, "Enter diameter in inches"},
    {5, "Enter velocity in feet/minute"}, {5, "Enter friction rate in inches/100'"},
    {5, "Enter length of duct in feet"},
};
// In a metric mode (the flow's in m3/h in that mode), at the same columns.
constexpr const char* metric_prompts[5] = {"Enter flow rate in L/s", "Enter diameter in mm", "Enter velocity in m/s",
                                           "Enter friction rate in Pa/m", "Enter length of duct in m"};
constexpr const char* m3h_flow_prompt = "Enter flow rate in m3/h";

// Clears eight columns and writes one column in, so the seven characters a value may have lie
// inside the cleared part.
void write_field(const duct_state& st) {
    gotoxy(layout::value_col, layout::value_row(st.cell));
    cprintf("        ");
    gotoxy(layout::value_col + 1, layout::value_row(st.cell));
    cprintf("%s", st.string);
}
}  // namespace

void duct_prompt(duct_state& st) {
    st.clear_status = 1;
    duct_status_ready();
    textbackground(pc::black);
    textcolor(pc::green);
    const prompt& p = prompts[st.cell - 1];
    gotoxy(p.column, layout::status_row);
    if (st.settings.units == karvo::duct_units::ip)
        cprintf("%s", p.text);
    else
        cprintf("%s", st.settings.units == karvo::duct_units::si_m3h && st.cell == 1 ? m3h_flow_prompt : metric_prompts[st.cell - 1]);
    textbackground(pc::blue);
    textcolor(pc::light_cyan);
}

void duct_entry(duct_state& st) {
    st.oldnum = st.parm[st.cell - 1];
    st.entry_end = entry_typing;
    st.stringl = 1;
    st.clear_status = 0;
    // Appending at strlen writes no end mark of its own and relies on these zeros. Ten bytes are
    // enough because the loop stops at the eighth character.
    std::memset(st.string, 0, 10);
    st.string[0] = static_cast<char>(st.key);
    // The background is the blue that every pass of the loop leaves.
    textcolor(pc::light_cyan);
    write_field(st);

    do {
        st.key = getkey();
        if ((st.key >= '0' && st.key <= '9') || st.key == '.') {
            st.string[std::strlen(st.string)] = static_cast<char>(st.key);
            gotoxy(layout::value_col + 1, layout::value_row(st.cell));
            cprintf("%s", st.string);
        } else if (st.key == key_down || st.key == key_up) {
            // The arrow stays in st.key, and entry_moved makes duct_loop act on it, so one press
            // both closes the value and moves the highlight, even if the value is then refused.
            st.entry_end = entry_moved;
            st.newnum = std::strtod(st.string, nullptr);
        } else if (st.key == key_enter) {
            st.entry_end = entry_done;
            st.newnum = std::strtod(st.string, nullptr);
        } else if (st.key == key_esc) {
            st.entry_end = entry_done;
            // Esc supplies the old value in display units so that it goes through the range check
            // like a typed one. The 3 marks it, and below st.oldnum is stored directly, without
            // the rounding of a conversion there and back. Enter replaces Esc in st.key so that
            // the main loop does not quit.
            st.newnum = duct_shown_value(st.cell, st.oldnum, st.settings.units);
            st.key = key_enter;
            st.clear_status = 3;
        } else if (st.key == key_left || st.key == key_backspace) {
            std::size_t n = std::strlen(st.string);
            if (n > 0) st.string[n - 1] = '\0';
            write_field(st);
        }
        st.stringl = static_cast<int>(std::strlen(st.string));
    } while (st.entry_end == entry_typing && st.stringl < 8);

    // The eighth character ends the loop without Enter. parm has not been touched and newnum is
    // not used, so the old value stands.
    if (st.stringl >= 8) {
        // At most seven characters, the point counted, make up a value.
        duct_beep(duct_status::too_many_figures, st.settings.units);
        st.clear_status = 1;
    } else {
        // The number typed is in the mode's units, and so is its range; the
        // value kept is inch-pound (after Esc, exactly the old one).
        const karvo::duct_entry_range& r = duct_cell_range(st.cell, st.settings.units);
        if (duct_in_range(st.newnum, r)) {
            st.parm[st.cell - 1] = st.clear_status == 3 ? st.oldnum : duct_to_ip(st.cell, st.newnum, st.settings.units);
        } else {
            duct_beep(duct_range_status(st.cell), st.settings.units);
            st.parm[st.cell - 1] = st.oldnum;
            st.clear_status = 1;
        }
    }
    duct_recalc(st);
}
