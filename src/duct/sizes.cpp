// Sheet-metal size steps and the rectangle of equal friction.
#include "karvo/duct.hpp"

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

namespace {
constexpr int rect_pass_cap = 50;

bool rect_within(double a, double b, double d, double tol) {
    return std::fabs(duct_equivalent_diameter(a, b) - d) <= tol * d;
}

// Bracketed bisection in log(b), used only when the secant fails. The
// equivalent diameter rises strictly with b, from 0 towards infinity, so
// a side exists for every positive d and a and halving or doubling from a
// guess brackets it.
double bisect_side(double d, double a) {
    double lo = d, hi = d;
    for (int i = 0; i < 2000 && !(duct_equivalent_diameter(a, lo) < d); ++i) lo *= 0.5;
    for (int i = 0; i < 2000 && !(duct_equivalent_diameter(a, hi) > d); ++i) hi *= 2.0;
    double mid = std::sqrt(lo * hi);
    for (int i = 0; i < 200 && !rect_within(a, mid, d, 0.005) && hi / lo > 1.0 + 1e-12; ++i) {
        if (duct_equivalent_diameter(a, mid) < d) lo = mid; else hi = mid;
        mid = std::sqrt(lo * hi);
    }
    return mid;
}
}  // namespace

double duct_rect(double d, double a) {
    if (!(d > 0.0 && a > 0.0 && std::isfinite(d) && std::isfinite(a))) return std::nan("");
    double b1 = a;
    double b2 = a * 1.1;
    double d1 = duct_equivalent_diameter(a, b1);
    double d2;
    int passes = 0;
    bool sound = true;
    // From these starting points the iteration ends within 9 passes for
    // any side from 1 in to 1.2 d and d from 1 to 400 in.
    do {
        d2 = duct_equivalent_diameter(a, b2);
        double m = (d2 - d1) / (b2 - b1);
        b1 = b2;
        d1 = d2;
        b2 = (d - d2) / m + b2;
        ++passes;
        // For a side well above the square's the first step overshoots
        // below zero, where the relation has no value.
        if (!std::isfinite(b2) || b2 <= 0.0) { sound = false; break; }
    } while (std::fabs(d2 - d) > 0.005 * d && passes < rect_pass_cap);
    if (sound && std::fabs(d2 - d) > 0.005 * d) sound = false;
    // The result is one step beyond the side tested: it must still fit.
    if (sound && !rect_within(a, b2, d, 0.01)) sound = false;
    return sound ? b2 : bisect_side(d, a);
}
