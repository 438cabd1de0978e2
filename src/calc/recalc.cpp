#include "calc/calc.hpp"
#include "console/conio.hpp"
#include "display/display.hpp"
#include "duct/duct.hpp"

#include <cmath>

void duct_recalc(duct_state& st) {
    double* parm = st.parm;
    duct_fresh(0, st.cell, parm[st.cell - 1]);
    switch (st.cell) {
    case 1:  // a new flow keeps the friction rate and re-sizes the duct
    case 4:  // so does a new friction rate, for the same flow
        parm[1] = duct_diameter_ff(parm[0], parm[3], st.epsi);
        parm[2] = duct_velocity(parm[0], parm[1]);
        break;
    case 2:  // a new diameter keeps the flow: new velocity, new friction rate
        parm[2] = duct_velocity(parm[0], parm[1]);
        parm[3] = duct_friction(parm[1], parm[2], st.epsi);
        break;
    case 3:  // a new velocity keeps the flow: the duct that carries it
        parm[1] = std::pow(576 * parm[0] / (3.14159265 * parm[2]), 0.5);
        parm[3] = duct_friction(parm[1], parm[2], st.epsi);
        break;
    default:  // a new length changes only the pressure drop
        break;
    }
    parm[5] = parm[4] * parm[3] / 100;
    duct_fresh_all(parm);
    duct_fresh(0, st.cell, parm[st.cell - 1]);
    if (st.cell <= 4 && st.beep == 0) duct_rect_pop(parm[1], st.aspect);
    textcolor(11);
}
