#include "karvo/air.hpp"

#include "karvo/duct.hpp"
#include "karvo/flex.hpp"
#include "karvo/units.hpp"

#include <cmath>

double duct_atmosphere_pressure(double z_m) { return 101325.0 * std::pow(1.0 - 2.25577e-5 * z_m, 5.2559); }

double duct_air_density(double t_k, double p) { return p / (karvo::duct_air_gas_constant * t_k); }

double duct_air_viscosity(double t_k) { return 1.458e-6 * std::pow(t_k, 1.5) / (t_k + 110.4); }

double duct_kelvin_of_f(double t_f) { return (t_f - 32.0) * 5.0 / 9.0 + 273.15; }

karvo::duct_conditions duct_air_conditions(double temp_f, double altitude_ft, karvo::duct_friction_model model) {
    const double t = duct_kelvin_of_f(temp_f), ts = duct_kelvin_of_f(karvo::duct_standard_temp_f);
    const double rho = duct_air_density(t, duct_atmosphere_pressure(altitude_ft * karvo::duct_m_per_ft));
    const double rho_s = duct_air_density(ts, duct_atmosphere_pressure(0.0));
    return {rho / rho_s, duct_air_viscosity(t) / duct_air_viscosity(ts), model};
}

double duct_exponent_method_ratio(const karvo::duct_conditions& c) {
    return std::pow(c.density_ratio, 0.9) * std::pow(c.viscosity_ratio, 0.1);
}

double duct_colebrook(double re, double rr) {
    // x = 1/sqrt(f); g(x) = x + 2 log10(rr/3.7 + 2.51 x / Re) = 0 has one
    // root for x > 0, g rising through it; Newton from the Altshul factor
    // reaches it in a few passes, and the last passes polish the last bit.
    const double a = rr / 3.7, b = 2.51 / re, k = 2.0 / std::log(10.0);
    double x = 1.0 / std::sqrt(0.11 * std::pow(rr + 68.0 / re, 0.25));
    for (int pass = 0; pass < 50; ++pass) {
        const double inner = a + b * x;
        const double g = x + 2.0 * std::log10(inner);
        const double step = g / (1.0 + k * b / inner);
        x -= step;
        if (std::fabs(step) <= 1e-16 * x) break;
    }
    return 1.0 / (x * x);
}

double duct_reynolds_in(double d, double v, const karvo::duct_conditions& c) {
    return duct_reynolds(d, v) * c.density_ratio / c.viscosity_ratio;
}

double duct_friction_factor(double d, double v, double e, const karvo::duct_conditions& c) {
    const double re = duct_reynolds_in(d, v, c);
    if (c.model == karvo::duct_friction_model::colebrook) return duct_colebrook(re, 12.0 * e / d);
    return duct_altshul_tsal(re, 12.0 * e / d);
}

// For standard air the ratios are exactly 1: multiplying or dividing by 1
// leaves every bit as the standard relations give it; a duct not
// compressed is not multiplied at all.
double duct_friction_in(double d, double v, double e, const karvo::duct_conditions& c) {
    const double rate = duct_friction_rate_of(duct_friction_factor(d, v, e, c), v, d) * c.density_ratio;
    return c.compression_pct > 0 ? rate * duct_compression_factor(c.compression_pct, d) : rate;
}
