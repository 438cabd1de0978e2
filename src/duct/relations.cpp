// Closed-form relations of round ducts carrying standard air: the bottom
// of the library, which the conditioned relations of air.hpp build on.
#include "karvo/duct.hpp"

#include <cmath>

namespace {
// Cross-section in square feet of a duct of diameter d inches.
double area_ft2(double d) { return karvo::duct_pi * d * d / 576.0; }
}  // namespace

double duct_velocity(double q, double d) { return q / area_ft2(d); }

double duct_flow(double v, double d) { return area_ft2(d) * v; }

double duct_reynolds(double diam, double velo) { return 8.56 * diam * velo; }

double duct_altshul_tsal(double re, double rr) {
    double f = std::pow(rr + 68.0 / re, 0.25) * 0.11;
    // Tsal's correction of the Altshul factor for smooth ducts. It is not
    // continuous at the switch: just below 0.018 gives about 0.0181.
    if (f < 0.018) f = 0.85 * f + 0.0028;
    return f;
}

double duct_friction_rate_of(double f, double v, double d) { return std::pow(v / 4005.0, 2.0) * (f * 1200.0) / d; }

double duct_friction(double d, double v, double e) {
    return duct_friction_rate_of(duct_altshul_tsal(duct_reynolds(d, v), 12.0 * e / d), v, d);
}
