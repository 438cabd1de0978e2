/*
 * Turns the settings into what the relations need: the conditions a duct is sized for, the ranges
 * of the air options and the air's density. The settings always hold F and ft, whatever their
 * mode, so the conversions here serve only values read or shown.
 */
#include "karvo/settings.hpp"

namespace {
// The cubic metres in a cubic foot over the kilograms in a pound, about 0.0624: 1.2 kg/m3 is
// 0.0749 lb/ft3.
constexpr double lb_per_ft3_per_kg_per_m3 = karvo::duct_m_per_ft * karvo::duct_m_per_ft * karvo::duct_m_per_ft / 0.45359237;  // 1 lb = 0.45359237 kg
constexpr karvo::duct_entry_range temp_ranges[2] = {{-40, 250, "-40 \u2264 \u00b0F \u2264 250"},
                                             {-40, 120, "-40 \u2264 \u00b0C \u2264 120"}};
constexpr karvo::duct_entry_range altitude_ranges[2] = {{-1000, 15000, "-1000 \u2264 ft \u2264 15000"},
                                                 {-300, 4500, "-300 \u2264 m \u2264 4500"}};
// Both metric modes share row 1, as they differ only in the flow's unit.
int metric(karvo::duct_units units) { return units == karvo::duct_units::ip ? 0 : 1; }
}  // namespace

// An exact comparison: a temperature a last bit away from the standard one counts as other air.
bool duct_standard_air(const karvo::duct_settings& s) { return s.air_temp_f == karvo::duct_standard_temp_f && s.altitude_ft == 0.0; }

bool duct_default_model(const karvo::duct_settings& s) { return s.model == karvo::duct_friction_model::altshul_tsal; }

karvo::duct_conditions duct_settings_conditions(const karvo::duct_settings& s) {
    karvo::duct_conditions c = duct_air_conditions(s.air_temp_f, s.altitude_ft, s.model);
    // A compression not given counts as 0 percent.
    c.compression_pct = s.compression_pct.value_or(0.0);
    return c;
}

const karvo::duct_entry_range& duct_air_temp_range(karvo::duct_units units) { return temp_ranges[metric(units)]; }

const karvo::duct_entry_range& duct_altitude_range(karvo::duct_units units) { return altitude_ranges[metric(units)]; }

double duct_temp_from_f(double t_f, karvo::duct_units units) {
    return units == karvo::duct_units::ip ? t_f : (t_f - 32.0) * 5.0 / 9.0;
}

double duct_temp_to_f(double t, karvo::duct_units units) { return units == karvo::duct_units::ip ? t : t * 9.0 / 5.0 + 32.0; }

double duct_altitude_from_ft(double z_ft, karvo::duct_units units) {
    return units == karvo::duct_units::ip ? z_ft : z_ft * karvo::duct_m_per_ft;
}

double duct_altitude_to_ft(double z, karvo::duct_units units) { return units == karvo::duct_units::ip ? z : z / karvo::duct_m_per_ft; }

double duct_settings_density(const karvo::duct_settings& s) {
    // The air relations take kelvin and metres and give kg/m3, so the pound conversion comes last.
    const double rho = duct_air_density(duct_kelvin_of_f(s.air_temp_f), duct_atmosphere_pressure(s.altitude_ft * karvo::duct_m_per_ft));
    return s.units == karvo::duct_units::ip ? rho * lb_per_ft3_per_kg_per_m3 : rho;
}
