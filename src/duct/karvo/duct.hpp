// Round sheet-metal duct relations for standard air, in inch-pound units.
//
// Units used throughout:
//   flow q              cubic feet per minute (CFM)
//   diameter d          inches (inside diameter of a round duct)
//   velocity v          feet per minute (mean air velocity)
//   roughness e         feet (absolute wall roughness)
//   friction rate ff    inches of water per 100 feet of straight duct
//   rectangle sides     inches
//
// Every function is stateless and draws nothing. Constants are the stored
// ones (pi is 3.14159265, not full precision) and products are evaluated
// left to right in the order written, so results agree with published
// tables of this calculator to the last printed digit.
#pragma once

// pi as this calculator stores it. Every area is computed with this value
// and not with full-precision pi: the published results carry its rounding
// in their last digits, so "correcting" it would change them.
namespace karvo {
constexpr double duct_pi = 3.14159265;
}  // namespace karvo

// Mean velocity (ft/min) of flow q (CFM) through a round duct of diameter
// d (in): q / (karvo::duct_pi * d * d / 576).
double duct_velocity(double q, double d);

// Flow (CFM) at velocity v (ft/min) through a round duct of diameter d (in).
// Note the argument order: velocity first.
double duct_flow(double v, double d);

// Reynolds number of standard air: 8.56 * diam (in) * velo (ft/min).
double duct_reynolds(double diam, double velo);

// The Altshul-Tsal Darcy friction factor at Reynolds number re and
// relative roughness rr = 12 e / d (Tsal R. J., Altshul-Tsal friction
// factor equation, Heating/Piping/Air Conditioning, August 1989; ASHRAE
// Handbook, Fundamentals, Duct Design):
//   f' = 0.11 * (rr + 68 / Re)^0.25,
//   f  = f' when f' >= 0.018, else 0.85 f' + 0.0028.
// Valid for turbulent flow, Re 4000 to 10^8, and rr up to 0.05.
double duct_altshul_tsal(double re, double rr);

// Darcy-Weisbach friction rate (in. of water per 100 ft) of standard air
// at velocity v (ft/min) in a round duct of diameter d (in) with Darcy
// friction factor f: (v / 4005)^2 * (f * 1200) / d, 4005 ft/min being the
// velocity of one inch of water's velocity pressure in standard air.
double duct_friction_rate_of(double f, double v, double d);

// Friction rate (in. of water per 100 ft) of a round duct of diameter d (in)
// carrying air at velocity v (ft/min), wall roughness e (ft): the
// Altshul-Tsal factor at duct_reynolds(d, v) and 12 e / d, through
// duct_friction_rate_of. Meant for positive d and v; nothing is checked.
double duct_friction(double d, double v, double e);

// The pressure drop (in. of water) over length (ft) at friction rate ff
// (in. of water per 100 ft): length x ff / 100.
constexpr double duct_pressure_drop(double length, double ff) { return length * ff / 100; }

// Diameter (in) of the round duct that carries flow q (CFM) at friction
// rate ff (in. of water per 100 ft) with roughness e (ft).
// A velocity guess and a secant iteration of at most 20 passes, stopping
// within 0.5 % of ff. Where that iteration misbehaves (a step to a
// non-positive or non-finite diameter, the pass cap, or a result whose own
// friction rate misses ff by more than 1 %) a bracketed bisection takes
// over, so for q 50..200000, ff 0.01..10 and e 0.00005..0.05 the result is
// always finite, positive and within 1 % of ff.
double duct_diameter_ff(double q, double ff, double e);

// Dimension n (in) rounded to the size steps ducts are made in: whole
// inches below 21, even inches from 21 to below 53, multiples of 4 from 53.
// A fraction of exactly one half goes down (20.5 -> 20, 23 -> 22, 54 -> 52).
double duct_round(double n);

// Huebscher equivalent diameter (in) of an a x b rectangle (in):
// (a b)^0.625 * 1.3 / (a + b)^0.25.
double duct_equivalent_diameter(double a, double b);

// The other side (in) of the rectangular duct with one side a (in) whose
// equivalent diameter is d (in). Domain: d and a positive and finite, at
// any ratio (the panel asks with a from 1 in). Secant iteration, at most 50
// passes, to within 0.5 % of d; the result is one secant step beyond the
// last side tested and is not rounded. It may be smaller than a when a
// exceeds the square's side. Where the secant misbehaves (a step to a
// non-positive or non-finite side, as it does for a above about 3 d, the
// pass cap, or a side whose own equivalent diameter misses d by more than
// 1 %) a bracketed bisection takes over, so over the domain the result is
// always finite, positive and within 1 % of d. Outside the domain: NaN.
double duct_rect(double d, double a);

// The panel of rectangles with the friction loss of a round duct: from the
// square to flat, on the size steps. Each row is a short and a long side
// (in) and their ratio in single precision, as the panel shows it.
namespace karvo {
struct duct_rect_row {
    int shorter, longer;
    float ratio;
};
enum class duct_rect_fit : unsigned char {
    listed,     // count rows, 1 to 15
    too_small,  // d below the equivalent diameter of 1 x 1 in (or not a number): none
    too_large,  // the first row's sides would pass three digits (or d is infinite): none
};
struct duct_rect_rows {
    karvo::duct_rect_fit fit;
    int count;
    karvo::duct_rect_row rows[15];
};
}  // namespace karvo
// The largest standard duct design sizing tries (in).
namespace karvo {
constexpr double duct_rect_max_diameter = 400.0;
}  // namespace karvo
// The rows for diameter d (in), ending at the first row whose long over
// short side reaches aspect, at a short side of 2 in or less, at 15 rows,
// or before a row whose long side would pass 999 in. No side is below 1 in: below a diameter of about 1.889 in the
// first row is the whole list.
karvo::duct_rect_rows duct_rect_list(double d, double aspect);

// The panel's rectangles in millimetres for a round duct of d_mm: sides on
// a 50 mm step, the square's side and each long side rounded to the
// nearest step as duct_round rounds (a half goes down), short sides
// stepping down by 50 mm from the square's to 100 mm at the least, and the
// list's other end rules (aspect, 15 rows). No side is below 50 mm; a row
// whose long side would pass 9999 mm ends the list. too_small below the
// equivalent diameter of 50 x 50 mm; too_large when even the first row's
// sides pass 9999 mm.
karvo::duct_rect_rows duct_rect_list_mm(double d_mm, double aspect);

// The flow (CFM) that the round duct of diameter d (in) carries at
// friction rate ff (in. of water per 100 ft) with roughness e (ft),
// iterated from the starting flow q (CFM): each pass sizes the running
// estimate with duct_diameter_ff and scales it by (d / d2)^2, until that
// diameter is within 1 % of d or 20 passes have run.
namespace karvo {
struct duct_flow_solution {
    double flow;  // CFM, the estimate of the last pass
    int passes;   // 1 to 20
};
}  // namespace karvo
karvo::duct_flow_solution duct_flow_iterate(double q, double ff, double d, double e);
