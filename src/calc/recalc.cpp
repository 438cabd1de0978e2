/*
 * Re-sizes the duct after an entry in the highlighted cell and repaints the table, highlighting
 * that cell again because the full repaint covers it.
 */
#include "calc/calc.hpp"
#include "console/colours.hpp"
#include "console/conio.hpp"
#include "display/display.hpp"
#include "karvo/rules.hpp"


void duct_recalc(duct_state& st) {
    double* parm = st.parm;
    duct_fresh(highlighted, st.cell, parm[st.cell - 1], st.settings.units);
    duct_resize(parm, st.cell, st.epsi, st.cond);
    duct_fresh_all(parm, st.settings.units);
    duct_fresh(highlighted, st.cell, parm[st.cell - 1], st.settings.units);
    // The panel is skipped for cell 5, and when clear_status shows that Esc or a refusal ended the
    // entry.
    if (st.cell <= 4 && st.clear_status == 0) duct_rect_pop(parm[1], st.aspect, st.settings.units);
    textcolor(pc::light_cyan);
}
