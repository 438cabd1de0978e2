// Closed-form relations of round ducts carrying standard air.
#include "karvo/air.hpp"
#include "karvo/duct.hpp"

#include <cmath>

namespace {
// Cross-section in square feet of a duct of diameter d inches.
double area_ft2(double d) { return duct_pi * d * d / 576.0; }
}  // namespace

double duct_velocity(double q, double d) { return q / area_ft2(d); }

double duct_flow(double v, double d) { return area_ft2(d) * v; }

double duct_reynolds(double diam, double velo) { return 8.56 * diam * velo; }

// Standard air with the Altshul-Tsal factor: the conditions' ratios are
// exactly 1, and multiplying or dividing by 1 leaves every bit as it was.
double duct_friction(double d, double v, double e) { return duct_friction_in(d, v, e, duct_standard_conditions); }
