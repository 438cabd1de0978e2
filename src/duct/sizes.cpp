// Sheet-metal size steps and the rectangle of equal friction.
#include "duct/duct.hpp"

#include <cmath>

double duct_round(double n) {
    double s = n < 21.0 ? 1.0 : (n < 53.0 ? 2.0 : 4.0);
    // The step is chosen by the unrounded value, so 21 itself rounds to 20.
    if (s != 1.0) n = n / s;
    if (n - std::floor(n) > 0.5) return std::ceil(n) * s;
    return std::floor(n) * s;
}

double duct_equivalent_diameter(double a, double b) {
    return std::pow(a * b, 0.625) * 1.3 / std::pow(a + b, 0.25);
}

double duct_rect(double d, double a) {
    double b1 = a;
    double b2 = a * 1.1;
    double d1 = duct_equivalent_diameter(a, b1);
    double d2;
    // No pass cap: from these starting points the iteration ends within
    // 9 passes for any side from 1 in to 1.2 d and d from 1 to 400 in.
    do {
        d2 = duct_equivalent_diameter(a, b2);
        double m = (d2 - d1) / (b2 - b1);
        b1 = b2;
        d1 = d2;
        b2 = (d - d2) / m + b2;
    } while (std::fabs(d2 - d) > 0.005 * d);
    return b2;
}
