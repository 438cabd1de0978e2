// What a face of KARVO is started with, parsed once at its entry point and
// handed down: the units it shows and reads, the air, and the friction
// model.
#pragma once

#include "karvo/air.hpp"
#include "karvo/rules.hpp"
#include "karvo/units.hpp"

#include <optional>

namespace karvo {
struct duct_settings {
    karvo::duct_units units = karvo::duct_units::ip;
    double air_temp_f = karvo::duct_standard_temp_f;  // F
    double altitude_ft = 0.0;                  // ft
    karvo::duct_friction_model model = karvo::duct_friction_model::altshul_tsal;
    // A flexible duct's compression, percent (karvo/flex.hpp), when given;
    // never the screen's.
    std::optional<double> compression_pct = std::nullopt;
};
}  // namespace karvo

// Standard air, the Altshul-Tsal factor: the calculator as specified.
bool duct_standard_air(const karvo::duct_settings& s);
bool duct_default_model(const karvo::duct_settings& s);
// The conditions the settings size ducts for.
karvo::duct_conditions duct_settings_conditions(const karvo::duct_settings& s);

// The ranges of the air options in a mode's units (F and ft, or C and m),
// with the text that refuses a value outside them ("-40 ≤ °F ≤ 250").
const karvo::duct_entry_range& duct_air_temp_range(karvo::duct_units units);
const karvo::duct_entry_range& duct_altitude_range(karvo::duct_units units);
// The mode's temperature and altitude from F and ft, and back.
double duct_temp_from_f(double t_f, karvo::duct_units units);
double duct_temp_to_f(double t, karvo::duct_units units);
double duct_altitude_from_ft(double z_ft, karvo::duct_units units);
double duct_altitude_to_ft(double z, karvo::duct_units units);
// Density of the settings' air in the mode's unit (lb/ft3 or kg/m3).
double duct_settings_density(const karvo::duct_settings& s);
