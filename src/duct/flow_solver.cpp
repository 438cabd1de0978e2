#include "duct/flow_solver.hpp"

#include "console/conio.hpp"
#include "duct/duct.hpp"

#include <cmath>

double duct_flow_d(double q, double ff, double d, double e) {
    int counter = 0;
    double q2 = q, d2;
    do {
        d2 = duct_diameter_ff(q2, ff, e);
        // The velocity of the running estimate in its own diameter, carried
        // through the given one: q2 * (d / d2)^2, which settles on the flow
        // whose diameter is d whatever the start.
        double v = duct_velocity(q2, d2);
        q2 = duct_flow(v, d);
        counter = counter + 1;
    } while (std::fabs(d - d2) > 0.01 * d && counter < 20);
    gotoxy(2, 2);
    cprintf("Iterations: %d", counter);
    return q2;
}
