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
std::vector<double> standard_sizes(duct_shape shape, duct_units units) {
    std::vector<double> sizes;
    if (units == duct_units::ip) {
        for (double s = 3; s <= duct_rect_max_diameter; s = duct_size_up(s + 1)) sizes.push_back(s);
    } else if (shape == duct_shape::round) {
        for (double s = duct_size_up_mm(0); s <= duct_rect_max_diameter * duct_mm_per_in; s = duct_size_up_mm(s + 1))
            sizes.push_back(s);
    } else {
        for (double s = 50; s <= duct_rect_max_diameter * duct_mm_per_in; s += 50) sizes.push_back(s);
    }
    return sizes;
}

// Inches in one of the units' lengths.
double inches_per_unit(duct_units units) { return units == duct_units::ip ? 1.0 : 1.0 / duct_mm_per_in; }

duct_candidate make(duct_shape shape, double a, double b, double q, double e, const duct_conditions& c,
                    duct_units units) {
    const double ai = a * inches_per_unit(units), bi = b * inches_per_unit(units);
    duct_candidate d{shape, a, b, 0, 0, 0, 0};
    switch (shape) {
    case duct_shape::round:
        d.equivalent_diameter = ai;
        d.area = duct_pi * ai * ai / 576.0;
        break;
    case duct_shape::rect:
        d.equivalent_diameter = duct_equivalent_diameter(ai, bi);
        d.area = ai * bi / 144.0;
        break;
    case duct_shape::oval:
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

// The first limit the duct breaks, in order; none when it meets them all.
duct_limit breaks(const duct_candidate& d, const duct_design_limits& l, duct_units units) {
    const double per_in = inches_per_unit(units);
    if (d.friction > l.max_friction) return duct_limit::friction;
    if (d.velocity > l.max_velocity) return duct_limit::velocity;
    if (d.shape != duct_shape::round && d.a * per_in > l.max_height * (1 + 1e-12)) return duct_limit::height;
    if (d.shape != duct_shape::round && d.b > l.aspect_max * d.a * (1 + 1e-12)) return duct_limit::aspect;
    return duct_limit::none;
}

// The cross-section in the units' sides: exact products for rectangles on
// whole sides, so that equal areas tie exactly.
double side_area(const duct_candidate& d) {
    switch (d.shape) {
    case duct_shape::rect: return d.a * d.b;
    case duct_shape::oval: return duct_oval_area(d.a, d.b);
    default: return d.a * d.a;
    }
}

// Orders ducts as the search prefers them: less area, then squarer. Areas
// within a part in 1e12 are equal (the ovals' pi).
bool smaller(const duct_candidate& x, const duct_candidate& y) {
    const double ax = side_area(x), ay = side_area(y);
    if (std::fabs(ax - ay) > 1e-12 * std::fmax(ax, ay)) return ax < ay;
    return x.b * y.a < y.b * x.a;
}

duct_design search(duct_shape shape, double q, const duct_design_limits& l, double e, const duct_conditions& c,
                   duct_units units) {
    const std::vector<double> sizes = standard_sizes(shape, units);
    duct_design out{};
    std::vector<duct_candidate> all;
    if (shape == duct_shape::round) {
        for (double d : sizes) all.push_back(make(shape, d, d, q, e, c, units));
    } else {
        for (std::size_t i = 0; i < sizes.size(); ++i)
            for (std::size_t j = i; j < sizes.size(); ++j) {
                // Ducts flatter than twice the aspect limit (or 8) are never chosen
                // nor the next smaller; past them nothing is tried.
                if (sizes[j] > std::fmax(2 * l.aspect_max, 8.0) * sizes[i] + 1e-9) break;
                all.push_back(make(shape, sizes[i], sizes[j], q, e, c, units));
            }
    }
    const duct_candidate* best = nullptr;
    for (const duct_candidate& d : all)
        if (breaks(d, l, units) == duct_limit::none && (!best || smaller(d, *best))) best = &d;
    if (!best) {
        out.found = false;
        // The limit that cannot be met: the first whose lifting lets a duct
        // through, the aspect before the height (a ceiling is the harder
        // limit to move).
        for (duct_limit lift : {duct_limit::aspect, duct_limit::height, duct_limit::velocity, duct_limit::friction}) {
            duct_design_limits relaxed = l;
            if (lift == duct_limit::height) relaxed.max_height = std::numeric_limits<double>::infinity();
            if (lift == duct_limit::aspect) relaxed.aspect_max = 1e9;
            if (lift == duct_limit::velocity) relaxed.max_velocity = std::numeric_limits<double>::infinity();
            if (lift == duct_limit::friction) relaxed.max_friction = std::numeric_limits<double>::infinity();
            for (const duct_candidate& d : all)
                if (breaks(d, relaxed, units) == duct_limit::none) {
                    out.unmet = lift;
                    return out;
                }
        }
        out.unmet = duct_limit::friction;
        return out;
    }
    out.found = true;
    out.chosen = *best;
    // The next smaller standard duct: the largest one the search ranks below the chosen.
    const duct_candidate* next = nullptr;
    for (const duct_candidate& d : all)
        if (smaller(d, *best) && (!next || smaller(*next, d))) next = &d;
    out.has_smaller = next != nullptr;
    if (next) {
        out.smaller = *next;
        out.smaller_breaks = breaks(*next, l, units);
    }
    out.decided_by = next ? out.smaller_breaks : duct_limit::none;
    return out;
}
}  // namespace

double duct_oval_area(double minor, double major) { return duct_pi * minor * minor / 4.0 + minor * (major - minor); }

double duct_oval_equivalent_diameter(double minor, double major) {
    const double perimeter = duct_pi * minor + 2.0 * (major - minor);
    return 1.55 * std::pow(duct_oval_area(minor, major), 0.625) / std::pow(perimeter, 0.25);
}

duct_design duct_design_size(duct_shape shape, double q, const duct_design_limits& limits, double e,
                             const duct_conditions& c, duct_units units) {
    return search(shape, q, limits, e, c, units);
}
