/*
 * Keeps what a units mode changes about a duct (entry ranges, start-up values, size steps, shown
 * digits) and recomputes the duct after one of its values changes. The duct is an array of six
 * inch-pound values in cell order, so parm[cell - 1] is the value of cell. duct_resize rewrites
 * the dependent values in place and never sees a mode. Conversion happens at the edge:
 * duct_shown_text takes an inch-pound value, converts it through duct_shown_value and cuts it to
 * the digits of duct_shown_decimals.
 */
#include "karvo/rules.hpp"

#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {
// By cell 1 to 5: inch-pound, metric with L/s, metric with m^3/h.
constexpr karvo::duct_entry_range cell_ranges[3][5] = {{
    {50, 200000, "50 \u2264 CFM \u2264 200,000"},
    {4, 120, "4 \u2264 Diameter \u2264 120"},
    {300, 10000, "300 \u2264 Velocity \u2264 10000"},
    {0.01, 10, "0.01 \u2264 Friction \u2264 10.0"},
    {0, 50000, "0 \u2264 Duct Length \u2264 50000"},
}, {
    {25, 94000, "25 \u2264 L/s \u2264 94,000"},
    {100, 3000, "100 \u2264 Diameter \u2264 3000"},
    {1.5, 50, "1.5 \u2264 Velocity \u2264 50"},
    {0.1, 80, "0.1 \u2264 Friction \u2264 80"},
    {0, 15000, "0 \u2264 Duct Length \u2264 15000"},
}, {
    {90, 338000, "90 \u2264 m3/h \u2264 338,000"},
    {100, 3000, "100 \u2264 Diameter \u2264 3000"},
    {1.5, 50, "1.5 \u2264 Velocity \u2264 50"},
    {0.1, 80, "0.1 \u2264 Friction \u2264 80"},
    {0, 15000, "0 \u2264 Duct Length \u2264 15000"},
}};
// Row 0 is inch-pound, row 1 serves both metric modes. A 0 makes duct_shown_text truncate, not
// round: 499.9 CFM is shown as 499.
constexpr int shown_decimals[2][karvo::duct_cells] = {{0, 1, 0, 4, 0, 4}, {0, 0, 2, 3, 0, 1}};
// The metric nudge against the last bit of the conversion back.
constexpr double metric_nudge = 1.0 + 1e-12;
}  // namespace


// The flow, the value of cell and the length must be in parm before the call. A new flow or
// friction rate keeps the friction rate and finds the diameter, so both must be set; a new
// diameter or velocity keeps the flow and finds the friction rate.
void duct_resize(double* parm, int cell, double e, const karvo::duct_conditions& c) {
    switch (cell) {
    case karvo::cell_flow:
    case karvo::cell_friction:
        parm[1] = duct_diameter_ff_in(parm[0], parm[3], e, c);
        parm[2] = duct_velocity(parm[0], parm[1]);
        break;
    case karvo::cell_diameter:
        parm[2] = duct_velocity(parm[0], parm[1]);
        parm[3] = duct_friction_in(parm[1], parm[2], e, c);
        break;
    case karvo::cell_velocity:
        // The area relation solved for the diameter: 1000 CFM at 1000 ft/min gives sqrt(576 / pi)
        // = 13.54 in. It must come before the friction rate, which needs this diameter.
        parm[1] = std::pow(576 * parm[0] / (karvo::duct_pi * parm[2]), 0.5);
        parm[3] = duct_friction_in(parm[1], parm[2], e, c);
        break;
    default:
        break;
    }
    // Done for every cell, so a cell without a case above, such as the length, changes the
    // pressure drop alone.
    parm[5] = duct_pressure_drop(parm[4], parm[3]);
}

const karvo::duct_entry_range& duct_cell_range(int cell, karvo::duct_units units) {
    // The mode's number picks the row, so the table must follow the order of duct_units. A cell
    // below 1 gets the flow's range and one above 5 the length's.
    return cell_ranges[static_cast<int>(units)][cell < 1 ? 0 : cell > 5 ? 4 : cell - 1];
}

const karvo::duct_roughness_range& duct_roughness_range_for(karvo::duct_units units) {
    return units == karvo::duct_units::ip ? karvo::duct_roughness_limits : karvo::duct_roughness_limits_mm;
}

karvo::duct_startup_duct duct_startup_for(karvo::duct_units units) {
    if (units == karvo::duct_units::ip) return karvo::duct_startup;
    // The same air flow in either unit: 500 L/s x 3.6 = 1800 m^3/h. The result is in inch-pound
    // like duct_startup.
    const double flow = units == karvo::duct_units::si_m3h ? 1800.0 : 500.0;
    return {duct_to_ip(karvo::cell_flow, flow, units), duct_to_ip(karvo::cell_friction, 1.0, units),
            duct_to_ip(karvo::cell_length, 30.0, units), karvo::duct_startup.epsi, karvo::duct_startup.aspect};
}

int duct_shown_decimals(int cell, karvo::duct_units units) {
    return shown_decimals[units == karvo::duct_units::ip ? 0 : 1][duct_cell_index(cell)];
}

double duct_shown_value(int cell, double v, karvo::duct_units units) {
    // Converting to inch-pound and back can turn 500 L/s into a value just under 500, which
    // truncation would show as 499; the nudge lifts it over.
    return units == karvo::duct_units::ip ? v : duct_from_ip(cell, v, units) * metric_nudge;
}

const char* duct_cell_label(int cell) {
    static constexpr const char* labels[karvo::duct_cells] = {"Flow rate",     "Diameter",    "Velocity",
                                                       "Friction rate", "Duct length", "Pressure drop"};
    return labels[duct_cell_index(cell)];
}

karvo::duct_roughness_verdict duct_judge_roughness(double e, karvo::duct_units units) {
    const karvo::duct_roughness_range& r = duct_roughness_range_for(units);
    // Written as a negated test so that a NaN, which fails both comparisons, is refused.
    if (!(e >= r.accepted_lowest && e <= r.accepted_highest)) return karvo::duct_roughness_verdict::refused;
    if (e < r.lowest || e > r.highest) return karvo::duct_roughness_verdict::taken_with_warning;
    return karvo::duct_roughness_verdict::taken;
}

karvo::duct_rect_rows duct_rect_list_for(double d, double aspect, karvo::duct_units units) {
    return units == karvo::duct_units::ip ? duct_rect_list(d, aspect) : duct_rect_list_mm(d * karvo::duct_mm_per_in, aspect);
}

double duct_size_up_for(double d, karvo::duct_units units) {
    return units == karvo::duct_units::ip ? duct_size_up(d) : duct_size_up_mm(d * karvo::duct_mm_per_in);
}

double duct_size_up(double d) {
    // A diameter already on a step is returned as it is. Steps are 1 in up to 20, 2 in up to 52,
    // then 4 in: 20.3 gives 2 x 11 = 22, and 53 gives 4 x 14 = 56.
    if (d <= 20) return std::ceil(d);
    if (d <= 52) return 2 * std::ceil(d / 2);
    return 4 * std::ceil(d / 4);
}

std::string duct_shown_text(int cell, double v_ip, karvo::duct_units units) {
    // Wide enough for the largest double, which has 309 digits before the point.
    char text[400];
    const double v = duct_shown_value(cell, v_ip, units);
    const int decimals = duct_shown_decimals(cell, units);
    if (decimals == 0) {
        // Truncated toward zero as a 32-bit integer holds it; beyond that
        // range the nearest end of it.
        const double clamped = std::isnan(v) ? 0 : std::fmax(-2147483648.0, std::fmin(v, 2147483647.0));
        std::snprintf(text, sizeof text, "%ld", static_cast<long>(static_cast<std::int32_t>(clamped)));
        return text;
    }
    std::snprintf(text, sizeof text, "%.*f", decimals, v);
    // printf writes the locale's decimal point; the text always has '.'.
    const char* point = std::localeconv()->decimal_point;
    if (point && *point && std::strcmp(point, ".") != 0)
        if (char* at = std::strstr(text, point)) {
            std::string fixed(text, at);
            // Rebuilt rather than patched in place, since a locale's decimal point may be longer
            // than one byte.
            return fixed + "." + (at + std::strlen(point));
        }
    return text;
}

double duct_size_up_mm(double d_mm) {
    static constexpr double series[] = {63,  80,  100, 125, 150, 160, 200, 250, 300,  315,  355,
                                        400, 450, 500, 560, 630, 710, 800, 900, 1000, 1120, 1250};
    for (double size : series)
        if (d_mm <= size) return size;
    // Past the end of the series the sizes go on in multiples of 250 mm: 1260 gives 1500.
    return 250 * std::ceil(d_mm / 250);
}
