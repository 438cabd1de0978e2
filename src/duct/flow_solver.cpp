// The flow a given round duct carries at a given friction rate.
#include "karvo/air.hpp"
#include "karvo/duct.hpp"

#include <cmath>

karvo::duct_flow_solution duct_flow_iterate(double q, double ff, double d, double e) {
    return duct_flow_iterate_in(q, ff, d, e, karvo::duct_standard_conditions);
}

karvo::duct_flow_solution duct_flow_iterate_in(double q, double ff, double d, double e, const karvo::duct_conditions& c) {
    int counter = 0;
    double q2 = q, d2;
    do {
        d2 = duct_diameter_ff_in(q2, ff, e, c);
        // The velocity of the running estimate in its own diameter, carried
        // through the given one: q2 * (d / d2)^2, which settles on the flow
        // whose diameter is d whatever the start.
        double v = duct_velocity(q2, d2);
        q2 = duct_flow(v, d);
        counter = counter + 1;
    } while (std::fabs(d - d2) > 0.01 * d && counter < 20);
    return {q2, counter};
}
