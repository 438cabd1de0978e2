#include "karvo/design.hpp"

#include "karvo/duct.hpp"
#include "karvo/rules.hpp"

#include <cmath>
#include <vector>

namespace {
// The standard sizes of a shape in the units, in the units' length, up to
// the largest duct the rectangle list is made for: the steps of the round
// sizes from 3 in (or the first EN 1506 diameter), and in metric a 50 mm
// step for the sides and axes of the other shapes.
std::vector<double> standard_sizes(karvo::duct_shape shape, karvo::duct_units units) {
    std::vector<double> sizes;
    if (units == karvo::duct_units::ip) {
        for (double s = 3; s <= karvo::duct_rect_max_diameter; s = duct_size_up(s + 1)) sizes.push_back(s);
    } else if (shape == karvo::duct_shape::round) {
        for (double s = duct_size_up_mm(0); s <= karvo::duct_rect_max_diameter * karvo::duct_mm_per_in; s = duct_size_up_mm(s + 1))
            sizes.push_back(s);
    } else {
        for (double s = 50; s <= karvo::duct_rect_max_diameter * karvo::duct_mm_per_in; s += 50) sizes.push_back(s);
    }
    return sizes;
}

// Inches in one of the units' lengths.
double inches_per_unit(karvo::duct_units units) { return units == karvo::duct_units::ip ? 1.0 : 1.0 / karvo::duct_mm_per_in; }


// The first limit the duct breaks, in order; none when it meets them all.
// The height is the depth: a round duct's diameter, the short side of the
// others.
karvo::duct_limit breaks(const karvo::duct_candidate& d, const karvo::duct_design_limits& l, karvo::duct_units units) {
    const double per_in = inches_per_unit(units);
    if (d.friction > l.max_friction) return karvo::duct_limit::friction;
    if (d.velocity > l.max_velocity) return karvo::duct_limit::velocity;
    if (d.a * per_in > l.max_height * (1 + 1e-12)) return karvo::duct_limit::height;
    if (d.shape != karvo::duct_shape::round && d.b > l.aspect_max * d.a * (1 + 1e-12)) return karvo::duct_limit::aspect;
    return karvo::duct_limit::none;
}

// The cross-section in the units' sides: exact products for rectangles on
// whole sides, so that equal areas tie exactly.
double side_area(const karvo::duct_candidate& d) {
    switch (d.shape) {
    case karvo::duct_shape::rect: return d.a * d.b;
    case karvo::duct_shape::oval: return duct_oval_area(d.a, d.b);
    default: return d.a * d.a;
    }
}

// Orders ducts as the search prefers them: less area, then squarer. Areas
// within a part in 1e12 are equal (the ovals' pi).
bool same_area(const karvo::duct_candidate& x, const karvo::duct_candidate& y) {
    const double ax = side_area(x), ay = side_area(y);
    return std::fabs(ax - ay) <= 1e-12 * std::fmax(ax, ay);
}

bool smaller(const karvo::duct_candidate& x, const karvo::duct_candidate& y) {
    if (!same_area(x, y)) return side_area(x) < side_area(y);
    return x.b * y.a < y.b * x.a;
}

// The first limit of a set, or none.
karvo::duct_limit first_of(karvo::duct_limit_set set) {
    for (karvo::duct_limit l : karvo::duct_limits)
        if (duct_limit_in(set, l)) return l;
    return karvo::duct_limit::none;
}

// The limits with those of the set lifted.
karvo::duct_design_limits lifted(karvo::duct_design_limits l, karvo::duct_limit_set set) {
    const double none = std::numeric_limits<double>::infinity();
    if (duct_limit_in(set, karvo::duct_limit::friction)) l.max_friction = none;
    if (duct_limit_in(set, karvo::duct_limit::velocity)) l.max_velocity = none;
    if (duct_limit_in(set, karvo::duct_limit::height)) l.max_height = none;
    if (duct_limit_in(set, karvo::duct_limit::aspect)) l.aspect_max = none;
    return l;
}

// Every limit the duct breaks.
karvo::duct_limit_set breaks_all(const karvo::duct_candidate& d, const karvo::duct_design_limits& l, karvo::duct_units units) {
    karvo::duct_limit_set all = 0, set = 0;
    for (karvo::duct_limit one : karvo::duct_limits) all |= duct_limit_bit(one);
    // Each limit alone: the others lifted.
    for (karvo::duct_limit one : karvo::duct_limits)
        if (breaks(d, lifted(l, all & ~duct_limit_bit(one)), units) != karvo::duct_limit::none) set |= duct_limit_bit(one);
    return set;
}

// The duct the search prefers among those within the limits, or null.
const karvo::duct_candidate* best_within(const std::vector<karvo::duct_candidate>& all, const karvo::duct_design_limits& l, karvo::duct_units units) {
    const karvo::duct_candidate* best = nullptr;
    for (const karvo::duct_candidate& d : all)
        if (breaks(d, l, units) == karvo::duct_limit::none && (!best || smaller(d, *best))) best = &d;
    return best;
}

karvo::duct_design search(karvo::duct_shape shape, double q, const karvo::duct_design_limits& l, double e, const karvo::duct_conditions& c,
                   karvo::duct_units units) {
    const std::vector<double> sizes = standard_sizes(shape, units);
    karvo::duct_design out{};
    std::vector<karvo::duct_candidate> all;
    if (shape == karvo::duct_shape::round) {
        for (double d : sizes) all.push_back(duct_rated(shape, d, d, q, e, c, units));
    } else {
        // A flat oval of equal axes would be a round duct.
        const std::size_t first_long = shape == karvo::duct_shape::oval ? 1 : 0;
        for (std::size_t i = 0; i < sizes.size(); ++i)
            for (std::size_t j = i + first_long; j < sizes.size(); ++j) {
                // Ducts flatter than twice the aspect limit (or 8) are never chosen
                // nor the next smaller; past them nothing is tried.
                if (sizes[j] > std::fmax(2 * l.aspect_max, 8.0) * sizes[i] + 1e-9) break;
                all.push_back(duct_rated(shape, sizes[i], sizes[j], q, e, c, units));
            }
    }
    const karvo::duct_candidate* best = best_within(all, l, units);
    if (!best) {
        out.found = false;
        // The fewest limits whose lifting together lets a duct through.
        for (int count = 1; count <= 4 && !out.unmet_all; ++count)
            for (karvo::duct_limit_set set = 1; set < 32; ++set)
                if (!duct_limit_in(set, karvo::duct_limit::none) && duct_limit_count(set) == count &&
                    best_within(all, lifted(l, set), units))
                    out.unmet_all |= set;
        if (!out.unmet_all) out.unmet_all = duct_limit_bit(karvo::duct_limit::friction);
        out.unmet = first_of(out.unmet_all);
        return out;
    }
    out.found = true;
    out.chosen = *best;
    // The duct ranked just below the chosen: the largest one the search ranks below it.
    const karvo::duct_candidate* next = nullptr;
    for (const karvo::duct_candidate& d : all)
        if (smaller(d, *best) && (!next || smaller(*next, d))) next = &d;
    out.has_smaller = next != nullptr;
    if (!next) return out;
    out.smaller = *next;
    out.smaller_breaks_all = breaks_all(*next, l, units);
    out.smaller_breaks = first_of(out.smaller_breaks_all);
    out.smaller_same_area = same_area(*next, *best);
    for (karvo::duct_limit one : karvo::duct_limits) {
        const karvo::duct_candidate* without = best_within(all, lifted(l, duct_limit_bit(one)), units);
        if (without && smaller(*without, *best)) out.deciding |= duct_limit_bit(one);
    }
    if (!out.deciding) out.deciding = out.smaller_breaks_all;
    out.decided_by = first_of(out.deciding);
    return out;
}
}  // namespace

const karvo::duct_entry_range& duct_limit_range(karvo::duct_limit limit, karvo::duct_units units) {
    static constexpr karvo::duct_entry_range aspect = {1.0, 20.0, "1 \u2264 aspect \u2264 20"};
    switch (limit) {
    case karvo::duct_limit::velocity: return duct_cell_range(karvo::cell_velocity, units);
    case karvo::duct_limit::height: return duct_cell_range(karvo::cell_diameter, units);
    case karvo::duct_limit::aspect: return aspect;
    default: return duct_cell_range(karvo::cell_friction, units);
    }
}

double duct_oval_area(double minor, double major) { return karvo::duct_pi * minor * minor / 4.0 + minor * (major - minor); }

double duct_oval_equivalent_diameter(double minor, double major) {
    const double perimeter = karvo::duct_pi * minor + 2.0 * (major - minor);
    return 1.55 * std::pow(duct_oval_area(minor, major), 0.625) / std::pow(perimeter, 0.25);
}

karvo::duct_design duct_design_size(karvo::duct_shape shape, double q, const karvo::duct_design_limits& limits, double e,
                             const karvo::duct_conditions& c, karvo::duct_units units) {
    return search(shape, q, limits, e, c, units);
}

karvo::duct_candidate duct_rated(karvo::duct_shape shape, double a, double b, double q, double e, const karvo::duct_conditions& c,
                    karvo::duct_units units) {
    const double ai = a * inches_per_unit(units), bi = b * inches_per_unit(units);
    karvo::duct_candidate d{shape, a, b, 0, 0, 0, 0};
    switch (shape) {
    case karvo::duct_shape::round:
        d.equivalent_diameter = ai;
        d.area = karvo::duct_pi * ai * ai / 576.0;
        break;
    case karvo::duct_shape::rect:
        d.equivalent_diameter = duct_equivalent_diameter(ai, bi);
        d.area = ai * bi / 144.0;
        break;
    case karvo::duct_shape::oval:
        d.equivalent_diameter = duct_oval_equivalent_diameter(ai, bi);
        d.area = duct_oval_area(ai, bi) / 144.0;
        break;
    }
    d.velocity = q / d.area;
    // The friction rate of the equivalent round duct at its own velocity:
    // the same flow, the same loss.
    d.friction = duct_friction_in(d.equivalent_diameter, duct_velocity(q, d.equivalent_diameter), e, c);
    return d;
}
