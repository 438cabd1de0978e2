// Diameter of the round duct that carries a flow at a friction rate.
#include "karvo/air.hpp"
#include "karvo/duct.hpp"

#include <cmath>

namespace {

// Friction rate of the duct of diameter d carrying flow q.
double friction_at(double q, double d, double e, const karvo::duct_conditions& c) {
    return duct_friction_in(d, duct_velocity(q, d), e, c);
}

bool within(double f, double ff, double tol) { return std::fabs(ff - f) <= tol * ff; }

// Bracketed bisection in log(d), used only when the secant iteration fails.
// The friction rate falls roughly as d^-5, with one small upward jump where
// the friction factor's correction switches in; a sign change of
// f(d) - ff is therefore either a root or that jump, and at the jump both
// sides lie within its 0.6 % height of ff.
double bisect_diameter(double q, double ff, double e, const karvo::duct_conditions& c, double guess) {
    if (!(guess > 0.0) || !std::isfinite(guess)) guess = 12.0;
    double lo = guess, hi = guess;
    // lo: too small (friction above ff); hi: too large (friction below ff).
    for (int i = 0; i < 200 && !(friction_at(q, lo, e, c) > ff); ++i) lo *= 0.5;
    for (int i = 0; i < 200 && !(friction_at(q, hi, e, c) < ff); ++i) hi *= 2.0;
    double best = lo, best_err = std::fabs(friction_at(q, lo, e, c) - ff);
    for (int i = 0; i < 200; ++i) {
        double mid = std::sqrt(lo * hi);
        double f = friction_at(q, mid, e, c);
        double err = std::fabs(f - ff);
        if (err < best_err) { best = mid; best_err = err; }
        if (within(f, ff, 0.005) || hi / lo < 1.0 + 1e-12) break;
        if (f > ff) lo = mid; else hi = mid;
    }
    return best;
}

}  // namespace

double duct_diameter_ff(double q, double ff, double e) { return duct_diameter_ff_in(q, ff, e, karvo::duct_standard_conditions); }

double duct_diameter_ff_in(double q, double ff, double e, const karvo::duct_conditions& c) {
    int counter = 0;
    double v;
    // Empirical first guess of the velocity, by friction rate.
    if (ff < 0.15)
        v = std::pow(q, 0.3) * 90.0 + 275.0;
    else if (ff < 0.6)
        v = std::pow(q, 0.27) * 203.0 + 210.0;
    else
        v = std::pow(q, 0.25) * ((ff - 1.0) * 115.0 + 410.0) + ((ff - 1.0) * 15.0 + 170.0);

    double d1 = std::sqrt(4.0 * q / (karvo::duct_pi * v)) * 12.0;
    double f1 = duct_friction_in(d1, v, e, c);
    double k = q < 2000.0 ? 2.0 : 1.2;
    double d2 = std::sqrt(4.0 * q / (karvo::duct_pi * v * k)) * 12.0;
    const double first_guess = d1;

    double f2;
    bool sound = true;
    do {
        v = duct_velocity(q, d2);
        f2 = duct_friction_in(d2, v, e, c);
        double m = (f2 - f1) / (d2 - d1);
        d1 = d2;
        d2 = (ff - f2) / m + d2;
        f1 = f2;
        counter = counter + 1;
        // Near the friction factor's switch two passes can have almost the
        // same friction rate, and the secant step then flies off.
        if (!std::isfinite(d2) || d2 <= 0.0) { sound = false; break; }
    } while (std::fabs(ff - f2) > 0.005 * ff && counter < 20);

    if (sound && counter >= 20 && std::fabs(ff - f2) > 0.005 * ff) sound = false;
    // The returned diameter is one step beyond the last one tested; make
    // sure that step itself still carries the requested friction rate.
    if (sound && !within(friction_at(q, d2, e, c), ff, 0.01)) sound = false;
    if (sound) return d2;
    return bisect_diameter(q, ff, e, c, first_guess);
}
