// Design sizing: the smallest standard duct, round, rectangular or flat
// oval, whose friction rate and velocity stay within a job's limits, with
// a cap on its depth and on its aspect ratio. Pure functions of the duct
// library; computed in inch-pound, the standard sizes those of the units.
//
// Flat oval ducts: minor axis a, major axis M (in), by the Heyt-Diaz
// equivalent diameter (Heyt J. W. and Diaz M. J., Pressure drop in flat
// oval spiral air duct, ASHRAE Transactions 81(2), 1975; ASHRAE
// Fundamentals, Duct Design):
//   De = 1.55 A^0.625 / P^0.25,  A = pi a^2 / 4 + a (M - a),  P = pi a + 2 (M - a)
// (the exponent on the area is 0.625; one reference misprints it 0.325).
#pragma once

#include "karvo/air.hpp"
#include "karvo/rules.hpp"
#include "karvo/units.hpp"

#include <limits>

namespace karvo {
enum class duct_shape : int { round, rect, oval };
}  // namespace karvo

// The limit a duct breaks, or the one that decided the choice.
namespace karvo {
enum class duct_limit : int { none, friction, velocity, height, aspect };
}  // namespace karvo
// A set of limits, one bit (1 << limit) each.
namespace karvo {
using duct_limit_set = unsigned;
}  // namespace karvo
constexpr karvo::duct_limit_set duct_limit_bit(karvo::duct_limit l) { return 1u << static_cast<int>(l); }
constexpr bool duct_limit_in(karvo::duct_limit_set set, karvo::duct_limit l) { return (set & duct_limit_bit(l)) != 0; }
// How many limits a set holds.
constexpr int duct_limit_count(karvo::duct_limit_set set) {
    int n = 0;
    for (; set; set &= set - 1) ++n;
    return n;
}
// The four limits in the order they are named.
namespace karvo {
inline constexpr karvo::duct_limit duct_limits[4] = {karvo::duct_limit::friction, karvo::duct_limit::velocity, karvo::duct_limit::height,
                                              karvo::duct_limit::aspect};
}  // namespace karvo

namespace karvo {
struct duct_design_limits {
    double max_friction;  // in. of water per 100 ft
    double max_velocity = std::numeric_limits<double>::infinity();  // ft/min
    double max_height = std::numeric_limits<double>::infinity();    // in: the depth, a round duct's diameter, the short side or minor axis
    double aspect_max = 4.0;                                         // long over short side
};
}  // namespace karvo

// A standard duct: round (a the diameter), rectangular (a the short side,
// b the long one) or flat oval (a the minor axis, b the major), sides in
// the units' length (in or mm), the rest inch-pound.
namespace karvo {
struct duct_candidate {
    karvo::duct_shape shape;
    double a, b;
    double equivalent_diameter;  // in
    double area;                 // ft^2
    double velocity;             // ft/min, the flow over the real area
    double friction;             // in. of water per 100 ft
};
}  // namespace karvo

namespace karvo {
struct duct_design {
    bool found;
    karvo::duct_candidate chosen;
    // The limits that set the size: each one without which a smaller duct
    // would be chosen (when only several lifted together would let one
    // through, those the next smaller duct breaks). Empty when it is the
    // smallest size. decided_by is the first of them, or none.
    karvo::duct_limit_set deciding;
    karvo::duct_limit decided_by;
    bool has_smaller;
    karvo::duct_candidate smaller;            // the duct ranked just below the chosen one
    bool smaller_same_area;            // it has the chosen one's area and is squarer
    karvo::duct_limit_set smaller_breaks_all; // every limit it breaks
    karvo::duct_limit smaller_breaks;         // the first of them, in the order friction, velocity, height, aspect
    // When none is found: the limits that cannot be met together (the
    // fewest whose lifting lets a duct through; all such, when several
    // sets of that many would do).
    karvo::duct_limit_set unmet_all;
    karvo::duct_limit unmet;  // the first of them
};
}  // namespace karvo

// The range a design limit must lie in, in the mode's units, and the text
// that refuses one outside it: the friction and velocity limits those of
// the screen's cells, the height the diameter's, the aspect 1 to 20.
const karvo::duct_entry_range& duct_limit_range(karvo::duct_limit limit, karvo::duct_units units = karvo::duct_units::ip);

// Cross-section of a flat oval duct, pi a^2 / 4 + a (M - a), in the square
// of the axes' unit.
double duct_oval_area(double minor, double major);
// Heyt-Diaz equivalent diameter of a flat oval duct (any one length unit).
double duct_oval_equivalent_diameter(double minor, double major);

// A duct of the shape with sides a and b (b = a for a round one) in the
// units' length carrying flow q (CFM), with roughness e (ft) in the
// conditions c: its equivalent diameter, area, velocity by its own area,
// and the friction rate of the equivalent round duct at the same flow.
karvo::duct_candidate duct_rated(karvo::duct_shape shape, double a, double b, double q, double e,
                                 const karvo::duct_conditions& c, karvo::duct_units units);

// The smallest standard duct of the shape that carries flow q (CFM) within
// the limits, with roughness e (ft) in the conditions c. Sizes: inch-pound
// the duct size steps (whole inches to 20, even inches to 52, multiples
// of 4 above, from 3 in); metric the EN 1506 diameters for round ducts and
// a 50 mm step for sides and axes. Rectangles and ovals are chosen by the
// least area, ties going to the squarer; their velocity is the flow over
// their own area. A flat oval's major axis is longer than its minor axis.
karvo::duct_design duct_design_size(karvo::duct_shape shape, double q, const karvo::duct_design_limits& limits, double e,
                             const karvo::duct_conditions& c, karvo::duct_units units);
