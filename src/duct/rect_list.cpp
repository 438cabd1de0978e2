// The list of rectangles of equal friction that the panel shows.
#include "karvo/duct.hpp"
#include "karvo/units.hpp"

#include <cmath>

namespace {
// A rectangle side is never below the 1-inch size step: the rectangle
// relation is undefined for a side of 0, and a ratio over 0 is no number.
double at_least_one_inch(double side) { return side < 1.0 ? 1.0 : side; }

// The side of the square with the friction loss of a round duct of
// diameter d is d / De(1, 1) = d * 2^0.25 / 1.3 = 0.9147747 d, kept to the
// four digits the calculator stores.
constexpr double square_side_per_diameter = 0.9148;

// The step from one row's short side to the next. Its first bound is 21.6,
// not the 21 of duct_round: the calculator has always listed with these
// bounds, so sides from 21 to 21.5 step down by 1 in, not 2.
double row_step(double side) { return side < 21.6 ? 1.0 : (side < 53.0 ? 2.0 : 4.0); }

constexpr int max_rows = 15;
// The panel has three digits for a side.
constexpr double widest_side = 999.0;

// The first row: the square's side and the side found for it, the shorter
// first. Rounded sides are whole numbers; the list keeps them as integers.
karvo::duct_rect_row first_row(double x, double y) {
    if (y < x) return {static_cast<int>(y), static_cast<int>(x), static_cast<float>(x / y)};
    return {static_cast<int>(x), static_cast<int>(y), static_cast<float>(y / x)};
}
constexpr int min_short_side_to_go_on = 2;
}  // namespace

karvo::duct_rect_rows duct_rect_list(double d, double aspect) {
    karvo::duct_rect_rows list{};
    list.count = 0;
    // The recalculation rules can size ducts far below any entered
    // diameter (a friction rate computed from a small, fast duct, then a
    // small flow), and far above it through the relations themselves.
    if (!(d >= duct_equivalent_diameter(1.0, 1.0))) {
        list.fit = karvo::duct_rect_fit::too_small;
        return list;
    }
    // The sides are tested before they are made integers: a list is made
    // only when its first row fits in the panel's three digits.
    const double square = square_side_per_diameter * d;
    double x = square <= widest_side ? at_least_one_inch(duct_round(square)) : widest_side + 1;
    double y = x <= widest_side ? at_least_one_inch(duct_round(duct_rect(d, x))) : widest_side + 1;
    if (!(x <= widest_side && y <= widest_side)) {
        list.fit = karvo::duct_rect_fit::too_large;
        return list;
    }
    list.fit = karvo::duct_rect_fit::listed;
    list.rows[0] = first_row(x, y);
    list.count = 1;
    // Each further row is one size step shorter; the first step is chosen
    // by the square's side even when that is the first row's long side.
    // Below a diameter of about 1.889 in the first row's short side is
    // already 1 in, and that row is the whole list.
    double caspect = 0.0;
    do {
        double step = row_step(x);
        const karvo::duct_rect_row& last = list.rows[list.count - 1];
        if (last.shorter - step < 1.0) break;
        x = last.shorter - step;
        y = at_least_one_inch(duct_round(duct_rect(d, x)));
        if (y > widest_side) break;  // a row that would need four digits ends the list
        caspect = y / x;
        list.rows[list.count++] = {static_cast<int>(x), static_cast<int>(y), static_cast<float>(caspect)};
    } while (caspect < aspect && list.count < max_rows && list.rows[list.count - 1].shorter > min_short_side_to_go_on);
    return list;
}

namespace {
constexpr double mm_step = 50.0;
constexpr double mm_least_short_side = 100.0;
constexpr double mm_widest_side = 9999.0;  // four digits in the panel

// To the nearest 50 mm, a half going down, never below 50 mm.
double round_to_mm_step(double side) {
    const double n = side / mm_step;
    const double steps = n - std::floor(n) > 0.5 ? std::ceil(n) : std::floor(n);
    return steps < 1.0 ? mm_step : steps * mm_step;
}
}  // namespace

karvo::duct_rect_rows duct_rect_list_mm(double d_mm, double aspect) {
    karvo::duct_rect_rows list{};
    list.count = 0;
    // The relations are homogeneous in length: they hold in millimetres as
    // they do in inches.
    if (!(d_mm >= duct_equivalent_diameter(mm_step, mm_step))) {
        list.fit = karvo::duct_rect_fit::too_small;
        return list;
    }
    const double square = square_side_per_diameter * d_mm;
    double x = square <= mm_widest_side ? round_to_mm_step(square) : mm_widest_side + 1;
    double y = x <= mm_widest_side ? round_to_mm_step(duct_rect(d_mm, x)) : mm_widest_side + 1;
    if (!(x <= mm_widest_side && y <= mm_widest_side)) {
        list.fit = karvo::duct_rect_fit::too_large;
        return list;
    }
    list.fit = karvo::duct_rect_fit::listed;
    list.rows[0] = first_row(x, y);
    list.count = 1;
    double caspect = 0.0;
    do {
        const double shorter = list.rows[list.count - 1].shorter - mm_step;
        if (shorter < mm_least_short_side) break;
        const double longer = round_to_mm_step(duct_rect(d_mm, shorter));
        if (longer > mm_widest_side) break;
        caspect = longer / shorter;
        list.rows[list.count++] = {static_cast<int>(shorter), static_cast<int>(longer), static_cast<float>(caspect)};
    } while (caspect < aspect && list.count < max_rows);
    return list;
}
