/*
 * Converts duct values between inch-pound units and two metric sets, and names the units. A cell
 * number picks both factor and name through duct_cell_index; values are multiplied by the factor
 * when leaving inch-pound and divided by it when returning.
 */
#include "karvo/units.hpp"

#include "karvo/cells.hpp"

namespace {
// Same order as the columns of names. The two metric sets differ only in flow, so entry 0 holds
// L/s and duct_unit_factor overrides it for m³/h.
constexpr double metric_factors[karvo::duct_cells] = {
    karvo::duct_lps_per_cfm, karvo::duct_mm_per_in, karvo::duct_mps_per_fpm, karvo::duct_pa_per_m_per_inwg_per_100ft, karvo::duct_m_per_ft,
    karvo::duct_pa_per_inwg,
};
// Rows are indexed by the numeric value of duct_units, so their order must follow that
// enumeration.
constexpr const char* names[3][karvo::duct_cells] = {
    {"CFM", "in", "ft/min", "in. of water per 100 ft", "ft", "in. of water"},
    {"L/s", "mm", "m/s", "Pa/m", "m", "Pa"},
    {"m\u00b3/h", "mm", "m/s", "Pa/m", "m", "Pa"},
};
}  // namespace

double duct_unit_factor(int cell, karvo::duct_units units) {
    if (units == karvo::duct_units::ip) return 1.0;
    if (units == karvo::duct_units::si_m3h && duct_cell_index(cell) == 0) return karvo::duct_m3h_per_cfm;
    return metric_factors[duct_cell_index(cell)];
}

double duct_from_ip(int cell, double v, karvo::duct_units units) {
    return units == karvo::duct_units::ip ? v : v * duct_unit_factor(cell, units);
}

double duct_to_ip(int cell, double v, karvo::duct_units units) {
    return units == karvo::duct_units::ip ? v : v / duct_unit_factor(cell, units);
}

// Roughness in feet becomes millimetres, whereas the table's length in feet becomes metres, so it
// needs its own factor.
double duct_roughness_from_ft(double e, karvo::duct_units units) {
    return units == karvo::duct_units::ip ? e : e * karvo::duct_mm_per_ft;
}

double duct_roughness_to_ft(double e, karvo::duct_units units) {
    return units == karvo::duct_units::ip ? e : e / karvo::duct_mm_per_ft;
}

const char* duct_unit_name(int cell, karvo::duct_units units) { return names[static_cast<int>(units)][duct_cell_index(cell)]; }

const char* duct_roughness_unit_name(karvo::duct_units units) { return units == karvo::duct_units::ip ? "ft" : "mm"; }
