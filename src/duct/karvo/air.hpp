// The air a duct carries and the friction factor it is sized with. The
// relations of duct.hpp are those of standard air with the Altshul-Tsal
// factor; these conditions scale them for other air, or change the factor
// to Colebrook-White's, and at their defaults change nothing, to the bit.
//
// Real air enters the specified relations through two ratios to standard
// air, both exactly 1 at the standard conditions:
//   Re            = 8.56 d v (rho / rho_s) (mu_s / mu)
//   friction rate = (v / 4005)^2 f 1200 / d (rho / rho_s)
// with rho_s and mu_s the same properties recomputed at the standard
// conditions (70 F, sea level), so that standard air reproduces the
// specified constants exactly.
//
// Constants and sources:
//   standard atmosphere pressure  p = 101325 (1 - 2.25577e-5 z)^5.2559 Pa,
//                                 z in m (the troposphere of the U.S.
//                                 Standard Atmosphere 1976 / ISA, as
//                                 ASHRAE Fundamentals ch. 1 gives it)
//   density                       rho = p / (R T), R = 287.055 J/(kg K) for
//                                 dry air (ASHRAE Fundamentals ch. 1); only
//                                 the ratio enters the relations, where R
//                                 cancels
//   viscosity                     Sutherland's law, mu = 1.458e-6 T^1.5 /
//                                 (T + 110.4) Pa s, T in K (U.S. Standard
//                                 Atmosphere 1976)
//   Colebrook-White               1/sqrt(f) = -2 log10(eps / (3.7 D) +
//                                 2.51 / (Re sqrt(f))) (Colebrook 1939)
#pragma once

#include "karvo/duct.hpp"

namespace karvo {
enum class duct_friction_model : int { altshul_tsal, colebrook };
}  // namespace karvo

namespace karvo {
struct duct_conditions {
    double density_ratio = 1.0;    // rho / rho_s
    double viscosity_ratio = 1.0;  // mu / mu_s
    karvo::duct_friction_model model = karvo::duct_friction_model::altshul_tsal;
    // A flexible duct's compression, percent: its friction rate times the
    // correction factor of karvo/flex.hpp at its diameter. 0: none.
    double compression_pct = 0.0;
};
inline constexpr karvo::duct_conditions duct_standard_conditions{};
}  // namespace karvo

namespace karvo {
inline constexpr double duct_standard_temp_f = 70.0;
inline constexpr double duct_air_gas_constant = 287.055;  // J/(kg K)
}  // namespace karvo

// Pressure (Pa) of the standard atmosphere at altitude z_m (m).
double duct_atmosphere_pressure(double z_m);
// Density (kg/m^3) of dry air at temperature t_k (K) and pressure p (Pa).
double duct_air_density(double t_k, double p);
// Viscosity (Pa s) of air at temperature t_k (K), by Sutherland's law.
double duct_air_viscosity(double t_k);
// Kelvin of degrees Fahrenheit.
double duct_kelvin_of_f(double t_f);

// The conditions of air at temp_f (F) and altitude_ft (ft), with the model.
// At 70 F and 0 ft both ratios are exactly 1.
karvo::duct_conditions duct_air_conditions(double temp_f, double altitude_ft, karvo::duct_friction_model model);
// The density ratio by the older exponent method of correcting the friction
// rate, (rho/rho_s)^0.9 (mu/mu_s)^0.1, for comparison.
double duct_exponent_method_ratio(const karvo::duct_conditions& c);

// The Colebrook-White factor at Reynolds number re and relative roughness
// rr (eps / D), solved to full double precision: Newton's method on
// 1/sqrt(f), from the Altshul value.
double duct_colebrook(double re, double rr);

// The relations of duct.hpp under conditions c: Reynolds number, friction
// factor of the model (Altshul with Tsal's correction, or Colebrook-White
// without it), friction rate, and the solvers. With karvo::duct_standard_conditions
// each gives exactly what its standard-air counterpart gives.
double duct_reynolds_in(double d, double v, const karvo::duct_conditions& c);
// The Reynolds number below which the flow is not taken as turbulent: the
// friction factors (Altshul-Tsal, Colebrook-White) hold from it upwards.
namespace karvo {
inline constexpr double duct_turbulent_reynolds = 4000.0;
}  // namespace karvo
double duct_friction_factor(double d, double v, double e, const karvo::duct_conditions& c);
double duct_friction_in(double d, double v, double e, const karvo::duct_conditions& c);
double duct_diameter_ff_in(double q, double ff, double e, const karvo::duct_conditions& c);
karvo::duct_flow_solution duct_flow_iterate_in(double q, double ff, double d, double e, const karvo::duct_conditions& c);
