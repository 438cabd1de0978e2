// The calculator's rules, shared by every face of KARVO (the screen, the
// command line): which value re-sizes what, the ranges a typed value must
// lie in and the text that refuses it, the materials, the start-up duct,
// how each quantity is shown, and the size steps a duct is ordered in.
// Units as in duct.hpp; texts in UTF-8.
#pragma once

#include "karvo/air.hpp"
#include "karvo/cells.hpp"
#include "karvo/duct.hpp"
#include "karvo/units.hpp"

#include <string>

// The label of a cell as the table shows it: "Flow rate" ... "Pressure drop".
const char* duct_cell_label(int cell);

// parm[cell - 1] has just been given a new value: recomputes the others.
// A new flow or friction rate re-sizes the duct for the friction rate; a
// new diameter gives the velocity and friction rate of that duct; a new
// velocity gives the duct that carries the flow at it (kept unrounded) and
// its friction rate; a new length changes only the pressure drop. In
// every case the pressure drop ends as length x friction rate / 100. The
// friction rates are those of the conditions c (standard air and the
// Altshul-Tsal factor unless given).
void duct_resize(double* parm, int cell, double e, const karvo::duct_conditions& c = karvo::duct_standard_conditions);

// The inclusive range of a typed value and the text that refuses one
// outside it, as the status line shows it ("50 ≤ CFM ≤ 200,000").
namespace karvo {
struct duct_entry_range {
    double lowest, highest;
    const char* text;
};
}  // namespace karvo
// Whether v lies in the range (its ends included); NaN never does.
constexpr bool duct_in_range(double v, const karvo::duct_entry_range& r) { return v >= r.lowest && v <= r.highest; }
// For cells 1 to 5, in the mode's units. The metric ranges are round
// numbers inside the inch-pound ones where the solver is proven sound
// (25 L/s is 52.97 CFM, 94 000 L/s 199 175 CFM; 0.1 Pa/m is 0.01224 and
// 80 Pa/m 9.789 in. of water per 100 ft).
const karvo::duct_entry_range& duct_cell_range(int cell, karvo::duct_units units = karvo::duct_units::ip);

// A typed roughness (ft): inside the normal range it is taken; inside the
// accepted range but outside the normal one it is taken after the refusal
// text is shown as a warning; outside the accepted range it is refused.
// The text has always named 0.0100 as the top although the normal range
// goes to 0.015: it is kept as it stands.
namespace karvo {
struct duct_roughness_range {
    double lowest, highest;                    // normal
    double accepted_lowest, accepted_highest;  // taken at all
    const char* text;
};
inline constexpr karvo::duct_roughness_range duct_roughness_limits = {0.0001, 0.015, 0.00005, 0.05,
                                                               "0.0001 \u2264 \u03b5 \u2264 0.0100"};
}  // namespace karvo
// The same limits in millimetres, rounded from the feet values.
namespace karvo {
inline constexpr karvo::duct_roughness_range duct_roughness_limits_mm = {0.03, 4.5, 0.016, 15.0,
                                                                  "0.03 \u2264 \u03b5 \u2264 4.5"};
}  // namespace karvo
// The limits of a mode, in its roughness unit.
const karvo::duct_roughness_range& duct_roughness_range_for(karvo::duct_units units);
// What becomes of a typed roughness e (in the mode's unit): taken, taken
// after the warning (the screen's refusal text, which it also counts), or
// refused.
namespace karvo {
enum class duct_roughness_verdict { taken, taken_with_warning, refused };
}  // namespace karvo
karvo::duct_roughness_verdict duct_judge_roughness(double e, karvo::duct_units units);

// The materials options and files name: the five of the roughness menu,
// in its order, then those only the command line offers.
namespace karvo {
enum duct_material_id : int { material_pvc, material_galvanized, material_lined, material_flex, material_default,
                              material_flex_stretched };
struct duct_wall_material {
    const char* id;    // a short lower-case name for options and files
    const char* name;  // as the menu lists it
    double epsi;       // absolute roughness, ft
};
inline constexpr karvo::duct_wall_material duct_materials[6] = {
    {"pvc", "PVC Plastic", 0.0001},
    {"galvanized", "Galvanized Steel", 0.0003},
    {"lined", "Lined", 0.003},
    {"flex", "Flex (extended)", 0.01},  // the calculator's own, older value
    {"default", "Default", 0.00075},
    // Flexible duct fully stretched, ASHRAE Fundamentals 2021, Duct Design:
    // 0.9 mm, taken as 0.003 ft.
    {"flex-stretched", "Flex (stretched)", 0.003},
};
// The roughness menu's: the first five.
inline constexpr int duct_material_count = 5;
}  // namespace karvo

// The duct the calculator starts with, and the long/short ratio at which
// the rectangle panel ends.
namespace karvo {
struct duct_startup_duct {
    double flow, friction, length, epsi, aspect;
};
inline constexpr karvo::duct_startup_duct duct_startup = {1000.0, 0.1, 100.0, 0.00075, 5.1};
}  // namespace karvo
// The start-up duct of a mode, in inch-pound: 1000 CFM at 0.1 in. of water
// per 100 ft, 100 ft; in metric 500 L/s (1800 m^3/h) at 1.0 Pa/m, 30 m.
karvo::duct_startup_duct duct_startup_for(karvo::duct_units units);

// How a quantity is shown: with this many decimals, or, for 0, as a whole
// number truncated toward zero (as a 32-bit integer holds it). Inch-pound
// 0, 1, 0, 4, 0, 4; metric 0, 0, 2, 3, 0, 1.
int duct_shown_decimals(int cell, karvo::duct_units units = karvo::duct_units::ip);
// The value shown for inch-pound value v of cell in the mode's units. A
// metric value is converted back from inch-pound and carries the
// conversion's last-bit error: it is taken 1e-12 larger, so that the 500
// L/s typed in is shown as 500 and not truncated to 499.
double duct_shown_value(int cell, double v, karvo::duct_units units = karvo::duct_units::ip);
// The text of quantity cell with inch-pound value v as the screen shows it
// in the mode, without its padding ("1000", "13.9", "0.1000"), whatever
// the locale.
std::string duct_shown_text(int cell, double v, karvo::duct_units units = karvo::duct_units::ip);

// The smallest duct size step at or above diameter d (in): whole inches
// up to 20, even inches up to 52, multiples of 4 above. Meant for d
// positive and finite.
double duct_size_up(double d);
// The next diameter (mm) at or above d_mm of the EN 1506 series: 63, 80,
// 100, 125, 150, 160, 200, 250, 300, 315, 355, 400, 450, 500, 560, 630,
// 710, 800, 900, 1000, 1120, 1250, then steps of 250 mm.
double duct_size_up_mm(double d_mm);


// The rectangle list and the next size up of a round duct of diameter d
// (in) in a mode: inch-pound the size steps and sides in inches, metric
// the EN 1506 diameters and sides in millimetres (the result in the
// mode's length, in or mm).
karvo::duct_rect_rows duct_rect_list_for(double d, double aspect, karvo::duct_units units);
double duct_size_up_for(double d, karvo::duct_units units);
