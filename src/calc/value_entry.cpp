#include "calc/calc.hpp"
#include "console/conio.hpp"
#include "console/keyboard.hpp"
#include "display/display.hpp"

#include <cstdlib>
#include <cstring>

namespace {
struct cell_range {
    double lowest, highest;
};
// Inclusive limits of a typed value, by cell.
constexpr cell_range ranges[5] = {{50, 200000}, {4, 120}, {300, 10000}, {0.01, 10}, {0, 50000}};

struct prompt {
    int column;
    const char* text;
};
constexpr prompt prompts[5] = {
    {7, "Enter flow rate in CFM"},        {6, "Enter diameter in inches"},
    {5, "Enter velocity in feet/minute"}, {5, "Enter friction rate in inches/100'"},
    {5, "Enter length of duct in feet"},
};

void write_field(const duct_state& st) {
    gotoxy(22, st.cell + 5);
    cprintf("        ");
    gotoxy(23, st.cell + 5);
    cprintf("%s", st.string);
}
}  // namespace

void duct_prompt(duct_state& st) {
    st.beep = 1;
    duct_status_ready();
    textbackground(0);
    textcolor(2);
    const prompt& p = prompts[st.cell - 1];
    gotoxy(p.column, 14);
    cprintf("%s", p.text);
    textbackground(1);
    textcolor(11);
}

void duct_entry(duct_state& st) {
    st.oldnum = st.parm[st.cell - 1];
    st.jumper = 0;
    st.stringl = 1;
    st.beep = 0;
    std::memset(st.string, 0, 10);
    st.string[0] = static_cast<char>(st.key);
    // The background is the blue that every pass of the loop leaves.
    textcolor(11);
    write_field(st);

    do {
        st.key = getkey();
        if ((st.key >= '0' && st.key <= '9') || st.key == '.') {
            st.string[std::strlen(st.string)] = static_cast<char>(st.key);
            gotoxy(23, st.cell + 5);
            cprintf("%s", st.string);
        } else if (st.key == key_down || st.key == key_up) {
            st.jumper = 2;
            st.newnum = std::strtod(st.string, &st.stringe);
        } else if (st.key == key_enter) {
            st.jumper = 1;
            st.newnum = std::strtod(st.string, &st.stringe);
        } else if (st.key == key_esc) {
            st.jumper = 1;
            st.newnum = st.oldnum;
            st.key = key_enter;
            st.beep = 3;
        } else if (st.key == key_left || st.key == key_backspace) {
            std::size_t n = std::strlen(st.string);
            if (n > 0) st.string[n - 1] = '\0';
            write_field(st);
        }
        st.stringl = static_cast<int>(std::strlen(st.string));
    } while (st.jumper == 0 && st.stringl < 8);

    if (st.stringl >= 8) {
        // At most seven characters, the point counted, make up a value.
        duct_beep(6);
        st.beep = 1;
    } else {
        const cell_range& r = ranges[st.cell - 1];
        if (st.newnum >= r.lowest && st.newnum <= r.highest) {
            st.parm[st.cell - 1] = st.newnum;
        } else {
            duct_beep(st.cell);
            st.parm[st.cell - 1] = st.oldnum;
            st.beep = 1;
        }
    }
    duct_recalc(st);
}
