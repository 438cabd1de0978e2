/*
 * Changes the duct's roughness, either to a listed material's or to a typed figure, then re-sizes
 * the duct and redraws it. Both ways store st.epsi in feet whatever the display unit, and both
 * finish in recalc_for_roughness; a cancelled choice leaves the old roughness and says so on the
 * status line. st.key is working state here: the menu turns its line into the material's own key,
 * and typing leaves Enter or 0 in it to tell how the entry ended.
 */
#include "calc/calc.hpp"
#include "calc/materials.hpp"
#include "console/colours.hpp"
#include "console/conio.hpp"
#include "console/keyboard.hpp"
#include "display/display.hpp"
#include "display/layout.hpp"
#include "karvo/rules.hpp"
#include "menu/popup_menu.hpp"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
// The material menu: light grey lines on blue, a light magenta title, a
// cyan frame, its top-left corner at row 10, column 22.
constexpr menu_style material_menu{.line_colour = 7, .box_colour = 1, .title_colour = 13, .frame_colour = 3,
                                   .top_row = 10, .left_column = 22};

constexpr int refusals_to_give_up = 4;
// The entry text starts at column 25 of row 15, inside the entry line's
// columns 1 to 34: it shows at most 10 characters.
constexpr int field_col = 25, field_row = layout::entry_row, field_width = 10;
static_assert(field_col + field_width - 1 <= 34, "the field stays on the entry line");

// Sizes as if the flow had just been entered, whichever cell is highlighted; st.cell only decides
// where the highlight goes.
void recalc_for_roughness(duct_state& st) {
    double* parm = st.parm;
    duct_resize(parm, karvo::cell_flow, st.epsi, st.cond);  // the duct re-sized for its flow and friction rate
    duct_fresh_all(parm, st.settings.units);
    duct_fresh(highlighted, st.cell, parm[st.cell - 1], st.settings.units);
    duct_rect_pop(parm[1], st.aspect, st.settings.units);
}

// Blanks the whole field before writing, so a string shortened by Backspace or emptied by a
// refusal leaves no old digits on the screen.
void show_field(const duct_state& st) {
    textbackground(pc::black);
    textcolor(pc::yellow);
    gotoxy(field_col, field_row);
    cprintf("%10s", "");  // field_width blanks
    gotoxy(field_col, field_row);
    cprintf("%s", st.string);
}

}  // namespace

void duct_material(duct_state& st) {
    if (st.key == key_alt_r) {
        int line = popup_menu(st.roughs, material_menu);
        st.material_chosen = line >= 1 && line <= karvo::duct_material_count;
        if (st.material_chosen) st.key = duct_material_keys[line - 1].key;
    } else {
        st.material_chosen = true;
    }
    st.clear_status = 1;
    duct_status_ready();
    textbackground(pc::black);
    textcolor(pc::green);
    gotoxy(layout::status_col, layout::status_row);
    if (!st.material_chosen) {
        cprintf("  Roughness not modified");
        return;
    }
    for (const duct_material_key& m : duct_material_keys)
        if (m.key == st.key) {
            // The entry's material indexes the library's table, so the figure used comes from
            // there; the message's figure is only text and has to be kept in step with it.
            st.epsi = karvo::duct_materials[m.material].epsi;
            cprintf("%s", st.settings.units == karvo::duct_units::ip ? m.message : m.message_mm);
        }
    recalc_for_roughness(st);
}

// Collects a typed roughness in its own key loop, which runs until the figure is accepted, Esc is
// pressed or four entries have been refused. The old value waits in st.oldnum, in feet, for the
// last two cases.
void duct_typed_roughness(duct_state& st) {
    // The entry is in the mode's unit (ft or mm) and checked there; epsi
    // follows it in feet.
    double typed = 0;
    st.oldnum = st.epsi;
    st.epsi = 0;
    st.stringl = 0;
    int refusals = 0;
    st.clear_status = 0;
    st.string[0] = '\0';

    duct_status_ready();
    textbackground(pc::black);
    textcolor(pc::brown);
    duct_roughness_line(st.oldnum, st.settings.units);
    gotoxy(layout::status_col, layout::entry_row);
    cprintf(" New roughness, \xee = ");

    do {
        textcolor(pc::yellow);
        st.key = getkey();
        std::size_t len = std::strlen(st.string);
        if ((st.key >= '0' && st.key <= '9') || st.key == '.') {
            // An eleventh character is dropped and typing goes on; there is no message for it.
            if (len < static_cast<std::size_t>(field_width)) {
                st.string[len] = static_cast<char>(st.key);
                st.string[len + 1] = '\0';
            }
            show_field(st);
        } else if (st.key == key_esc) {
            // The loop's end is judged on typed, so the old value must go there too, in the
            // display unit, or Esc would not end the loop. Key 0 selects the "not modified" text
            // below and keeps this Esc from also quitting the calculator.
            typed = duct_roughness_from_ft(st.oldnum, st.settings.units);
            st.epsi = st.oldnum;
            st.key = 0;
        } else if (st.key == key_f1 || st.key == key_alt_h) {
            duct_beep(duct_status::clear, st.settings.units);
            duct_beep(duct_status::roughness_prompt, st.settings.units);
            show_field(st);
        } else if (st.key == key_enter) {
            // An empty string reads as 0, the value typed also starts with; the loop waits for
            // more keys only because 0 counts as refused.
            typed = std::strtod(st.string, nullptr);
            st.epsi = duct_roughness_to_ft(typed, st.settings.units);
            if (duct_judge_roughness(typed, st.settings.units) != karvo::duct_roughness_verdict::taken) {
                duct_beep(duct_status::clear, st.settings.units);
                duct_beep(duct_status::roughness_range, st.settings.units);
                ++refusals;
                // The refusal left on the status line is cleared at the next key.
                st.clear_status = refusals;
                st.string[0] = '\0';
                show_field(st);
            }
        } else if (st.key == key_left || st.key == key_backspace) {
            if (len > 0) st.string[len - 1] = '\0';
            show_field(st);
        }
        // The fourth refusal restores the old roughness and so ends the loop. st.key is still
        // Enter, so the old figure is shown again and the duct re-sized with it.
        if (refusals >= refusals_to_give_up) {
            typed = duct_roughness_from_ft(st.oldnum, st.settings.units);
            st.epsi = st.oldnum;
        }
        st.stringl = static_cast<int>(std::strlen(st.string));
    } while (duct_judge_roughness(typed, st.settings.units) == karvo::duct_roughness_verdict::refused);

    duct_beep(duct_status::clear, st.settings.units);
    textbackground(pc::black);
    textcolor(pc::green);
    gotoxy(1, layout::entry_row);
    cprintf("%34s", "");
    if (st.key == key_enter) {
        duct_roughness_line(st.epsi, st.settings.units);
        recalc_for_roughness(st);
    } else {
        gotoxy(layout::status_col, layout::status_row);
        cprintf("  Roughness not modified ");
    }
}

void duct_material_menu_rows(char (&rows)[karvo::duct_material_count + 2][50], karvo::duct_units units) {
    const bool metric = units != karvo::duct_units::ip;
    std::snprintf(rows[0], sizeof rows[0], "%s", metric ? "Duct Roughness (mm)" : "Duct Roughness (feet)");
    for (int k = 0; k < karvo::duct_material_count; ++k)
        std::snprintf(rows[k + 1], sizeof rows[k + 1], metric ? "%-18s%7.4f" : "%-18s%7.5f", karvo::duct_materials[k].name,
                      duct_roughness_from_ft(karvo::duct_materials[k].epsi, units));
    // The title takes row 0 and the materials rows 1 to duct_material_count, which leaves the last
    // of the count + 2 rows for this end mark.
    rows[karvo::duct_material_count + 1][0] = '\0';
}

void duct_roughness_line(double epsi, karvo::duct_units units) {
    gotoxy(layout::status_col, layout::status_row);
    if (units == karvo::duct_units::ip)
        cprintf("Duct roughness, \xee = %7.5f", epsi);
    else
        cprintf("Duct roughness, \xee = %7.4f mm", duct_roughness_from_ft(epsi, units));
}
