// Units of measure: the inch-pound units every computation is made in, and
// the metric ones a face may show and read instead. A metric value is
// converted to inch-pound at the edge, computed exactly as in inch-pound,
// and converted back to be shown, so a duct has the same physics in every
// mode.
//
// The conversions, all exact by definition except the inch of water:
//   1 ft    = 0.3048 m                  (international foot, 1959)
//   1 in    = 25.4 mm
//   1 CFM   = 0.028316846592 m^3/min = 0.4719474432 L/s = 1.69901079552 m^3/h
//   1 ft/min = 0.00508 m/s
//   1 in. of water = 249.08891 Pa: the conventional inch of water,
//                    25.4 mm x 9.80665 m/s^2 x 1000 kg/m^3 = 249.08891 Pa
//   so 1 in. of water per 100 ft = 249.08891 / 30.48 Pa/m = 8.1722083 Pa/m.
#pragma once

namespace karvo {
enum class duct_units : int {
    ip,      // CFM, in, ft/min, in. of water per 100 ft, ft, in. of water; roughness ft
    si,      // L/s, mm, m/s, Pa/m, m, Pa; roughness mm
    si_m3h,  // the same with the flow in m^3/h
};
}  // namespace karvo

namespace karvo {
inline constexpr double duct_m_per_ft = 0.3048;
inline constexpr double duct_mm_per_in = 25.4;
inline constexpr double duct_mm_per_ft = 304.8;
inline constexpr double duct_lps_per_cfm = 0.4719474432;
inline constexpr double duct_m3h_per_cfm = 1.69901079552;
inline constexpr double duct_mps_per_fpm = 0.00508;
inline constexpr double duct_pa_per_inwg = 249.08891;
inline constexpr double duct_pa_per_m_per_inwg_per_100ft = karvo::duct_pa_per_inwg / (100 * karvo::duct_m_per_ft);
}  // namespace karvo

// How many units of the mode make one inch-pound unit of quantity cell
// (1 flow, 2 diameter, 3 velocity, 4 friction rate, 5 length, 6 pressure
// drop); 1 in inch-pound.
double duct_unit_factor(int cell, karvo::duct_units units);
// A value of cell in the mode's units from inch-pound, and back.
double duct_from_ip(int cell, double v, karvo::duct_units units);
double duct_to_ip(int cell, double v, karvo::duct_units units);
// Roughness: feet to the mode's unit (ft or mm) and back.
double duct_roughness_from_ft(double e, karvo::duct_units units);
double duct_roughness_to_ft(double e, karvo::duct_units units);

// The unit names of a mode, for people ("L/s", "m³/h", "in. of water per
// 100 ft"), UTF-8, by cell 1 to 6; and the roughness unit.
const char* duct_unit_name(int cell, karvo::duct_units units);
const char* duct_roughness_unit_name(karvo::duct_units units);
