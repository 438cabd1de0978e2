/*
 * The solve finishes before the cursor moves; only its pass count is shown.
 */
#include "console/conio.hpp"
#include "display/display.hpp"
#include "karvo/duct.hpp"

double duct_flow_d(double q, double ff, double d, double e) {
    karvo::duct_flow_solution s = duct_flow_iterate(q, ff, d, e);
    gotoxy(2, 2);
    cprintf("Iterations: %d", s.passes);
    return s.flow;
}
