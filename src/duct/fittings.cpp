/*
 * Computes velocity pressure and the loss coefficients of fittings from closed formulas in angles
 * and ratios. The functions keep no state, and angles arrive in degrees and pass through radians()
 * before any sine or cosine.
 */
#include "karvo/fittings.hpp"


#include <cmath>

namespace {
// Full-precision pi for the angles: the stored 3.14159265 is for areas.
constexpr double pi = 3.14159265358979323846;
double radians(double deg) { return deg * pi / 180.0; }
}  // namespace

double duct_velocity_pressure(double v, double density_ratio) { return std::pow(v / 4005.0, 2.0) * density_ratio; }

double duct_elbow_k(double angle_deg, double r_over_d, double f) {
    const double a = radians(angle_deg), s = std::sin(a / 2.0);
    // At 90 degrees the exponent is 2, so the last term falls with the square of r_over_d, which
    // must be above zero.
    return f * a * r_over_d + (0.10 + 2.4 * f) * s + 6.6 * f * (std::sqrt(s) + s) / std::pow(r_over_d, 4.0 * a / pi);
}

double duct_miter_k(double angle_deg) {
    const double s = std::sin(radians(angle_deg) / 2.0);
    return 0.42 * s + 2.56 * s * s * s;
}

double duct_contraction_k(double area_ratio) {
    const double b2 = area_ratio, b5 = std::pow(area_ratio, 2.5);
    // With equal areas (ratio 1) lambda is 1 and both terms below vanish.
    const double lambda = 1.0 + 0.622 * (1.0 - 0.215 * b2 - 0.785 * b5);
    return 0.0696 * (1.0 - b5) * lambda * lambda + (lambda - 1.0) * (lambda - 1.0);
}

double duct_expansion_k(double up_ratio) { return (1.0 - up_ratio) * (1.0 - up_ratio); }

double duct_tee_branch_k(double q, double beta, double angle_deg) {
    const double b2 = beta * beta, x = q / b2;
    const bool narrow_or_sharp = angle_deg < 60.0 || beta <= 2.0 / 3.0;
    const double h = narrow_or_sharp ? 1.0 : 0.3, j = narrow_or_sharp ? 2.0 : 0.0;
    double g;
    if (angle_deg < 75.0) {
        if (b2 <= 0.35) g = q <= 0.4 ? 1.1 - 0.7 * q : 0.85;
        else g = q <= 0.6 ? 1.0 - 0.6 * q : 0.6;
    } else {
        g = b2 <= 2.0 / 3.0 ? 1.0 : 1.0 + 0.3 * q * q;
    }
    // For q 0.5, beta 0.5 and 45 degrees, x is 2 and g 0.85, giving about 1.85.
    return g * (1.0 + h * x * x - j * x * std::cos(radians(angle_deg)));
}

double duct_tee_run_k(double q, double beta) {
    const double b2 = beta * beta;
    // Above b2 0.4, m is negative while q is under one half: q 0.25 gives -0.0625, a gain.
    const double m = b2 <= 0.4 ? 0.4 : q <= 0.5 ? 2.0 * (2.0 * q - 1.0) : 0.3 * (2.0 * q - 1.0);
    return m * q * q;
}
