// Design sizing: the smallest standard duct within the limits.
#include "karvo/design.hpp"
#include "karvo/rules.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {
constexpr double unlimited = std::numeric_limits<double>::infinity();
karvo::duct_design design(karvo::duct_shape s, double q, karvo::duct_design_limits l, karvo::duct_units u = karvo::duct_units::ip, double e = 0.00075) {
    return duct_design_size(s, q, l, e, karvo::duct_standard_conditions, u);
}
karvo::duct_design_limits limits(double f, double v = unlimited, double h = unlimited, double r = 4) { return {f, v, h, r}; }
}  // namespace

TEST(Design, HeytDiazByHand) {
    // A = pi a^2/4 + a (M - a), P = pi a + 2 (M - a), De = 1.55 A^0.625 / P^0.25.
    // Worked with full-precision pi; the library's stored pi moves the tenth digit.
    EXPECT_NEAR(duct_oval_equivalent_diameter(10, 24), 16.18313243824934, 1e-9 * 16.18);
    EXPECT_NEAR(duct_oval_equivalent_diameter(8, 18), 12.545186306389878, 1e-9 * 12.55);
    // A flat oval with equal axes is round: 1.55 (pi/4)^0.625 / pi^0.25 d = 1.0004 d.
    EXPECT_NEAR(duct_oval_equivalent_diameter(12, 12), 12 * 1.55 * std::pow(karvo::duct_pi / 4, 0.625) / std::pow(karvo::duct_pi, 0.25), 1e-12);
}

TEST(Design, EachLimitDecidesInEachShape) {
    const struct { karvo::duct_shape shape; karvo::duct_design_limits l; karvo::duct_limit decided; double a, b; } cases[] = {
        {karvo::duct_shape::round, limits(0.1), karvo::duct_limit::friction, 14, 14},
        {karvo::duct_shape::round, limits(0.1, 700), karvo::duct_limit::velocity, 17, 17},      // 16 in: 716 ft/min
        {karvo::duct_shape::rect, limits(0.1), karvo::duct_limit::friction, 11, 15},
        {karvo::duct_shape::rect, limits(0.1, 600), karvo::duct_limit::velocity, 15, 16},       // exactly 600 ft/min
        {karvo::duct_shape::rect, limits(0.1, unlimited, 8), karvo::duct_limit::height, 8, 22},  // 11 x 16 has the same area
        {karvo::duct_shape::rect, limits(0.1, unlimited, unlimited, 1.2), karvo::duct_limit::aspect, 12, 14},
        {karvo::duct_shape::oval, limits(0.1), karvo::duct_limit::friction, 10, 18},  // never 14 x 14: that is round
        {karvo::duct_shape::oval, limits(0.1, 800), karvo::duct_limit::velocity, 9, 22},
        {karvo::duct_shape::oval, limits(0.1, unlimited, 8), karvo::duct_limit::height, 8, 24},
        {karvo::duct_shape::oval, limits(0.1, 900, unlimited, 1.5), karvo::duct_limit::aspect, 12, 16},
    };
    for (const auto& c : cases) {
        const karvo::duct_design d = design(c.shape, 1000, c.l);
        ASSERT_TRUE(d.found) << static_cast<int>(c.shape);
        EXPECT_EQ(d.chosen.a, c.a) << static_cast<int>(c.shape) << " " << static_cast<int>(c.decided);
        EXPECT_EQ(d.chosen.b, c.b) << static_cast<int>(c.shape) << " " << static_cast<int>(c.decided);
        EXPECT_TRUE(duct_limit_in(d.deciding, c.decided)) << static_cast<int>(c.shape) << " " << d.chosen.a << "x" << d.chosen.b;
        // The duct ranked just below breaks some limit (not always the one
        // that decided: lifting that one may let a flatter duct through).
        EXPECT_NE(d.smaller_breaks_all, 0u);
    }
}

TEST(Design, ADuctExactlyAtTheLimitIsTaken) {
    // The 14 in duct's own friction rate and velocity as the limits.
    const double v14 = duct_velocity(1000, 14), f14 = duct_friction(14, v14, 0.00075);
    karvo::duct_design d = design(karvo::duct_shape::round, 1000, limits(f14));
    EXPECT_EQ(d.chosen.a, 14);
    d = design(karvo::duct_shape::round, 1000, limits(1, v14));
    EXPECT_EQ(d.chosen.a, 14);
    EXPECT_EQ(d.decided_by, karvo::duct_limit::velocity);
    // A rectangle exactly at the height and the aspect.
    d = design(karvo::duct_shape::rect, 1000, limits(0.1, unlimited, 8, 22.0 / 8));
    EXPECT_EQ(d.chosen.a, 8);
    EXPECT_EQ(d.chosen.b, 22);
}

TEST(Design, TheLimitThatCannotBeMet) {
    karvo::duct_design d = design(karvo::duct_shape::rect, 1000, limits(0.1, unlimited, 8, 2.5));
    EXPECT_FALSE(d.found);
    // Each of the three, lifted alone, lets a duct through (8 x 22 at an
    // aspect of 2.75, 11 x 15 above the height, 8 x 20 above the friction).
    EXPECT_EQ(d.unmet_all, duct_limit_bit(karvo::duct_limit::friction) | duct_limit_bit(karvo::duct_limit::height) |
                               duct_limit_bit(karvo::duct_limit::aspect));
    d = design(karvo::duct_shape::rect, 20000, limits(0.1, unlimited, 6));
    EXPECT_FALSE(d.found);
    EXPECT_TRUE(duct_limit_in(d.unmet_all, karvo::duct_limit::height));
    EXPECT_FALSE(duct_limit_in(d.unmet_all, karvo::duct_limit::velocity));
    d = design(karvo::duct_shape::oval, 20000, limits(0.1, unlimited, 20, 1.2));
    EXPECT_FALSE(d.found);
    EXPECT_TRUE(duct_limit_in(d.unmet_all, karvo::duct_limit::aspect));
    // A round duct's height is its diameter: 3000 CFM at 0.1 needs 22 in.
    d = design(karvo::duct_shape::round, 3000, limits(0.1, unlimited, 10));
    EXPECT_FALSE(d.found);
    EXPECT_EQ(d.unmet_all, duct_limit_bit(karvo::duct_limit::friction) | duct_limit_bit(karvo::duct_limit::height));
    // Only both lifted together: neither the friction nor the velocity
    // limit alone lets a 10 in duct carry 3000 CFM.
    d = design(karvo::duct_shape::round, 3000, limits(0.01, 300, 10));
    EXPECT_FALSE(d.found);
    EXPECT_TRUE(duct_limit_in(d.unmet_all, karvo::duct_limit::height));
}

TEST(Design, MetricSizes) {
    karvo::duct_design d = design(karvo::duct_shape::round, duct_to_ip(karvo::cell_flow, 500, karvo::duct_units::si),
                           limits(duct_to_ip(karvo::cell_friction, 1, karvo::duct_units::si)), karvo::duct_units::si);
    EXPECT_EQ(d.chosen.a, 355);  // EN 1506
    EXPECT_EQ(d.smaller.a, 315);
    d = design(karvo::duct_shape::rect, duct_to_ip(karvo::cell_flow, 500, karvo::duct_units::si),
               limits(duct_to_ip(karvo::cell_friction, 1, karvo::duct_units::si), unlimited, 200 / 25.4), karvo::duct_units::si);
    EXPECT_EQ(d.chosen.a, 200);
    EXPECT_EQ(std::fmod(d.chosen.b, 50), 0);
}

// Over a grid of flows and limits, in both unit modes and all shapes: the
// duct chosen meets every limit and the next smaller one breaks one.
TEST(Design, ChosenMeetsEveryLimitAndTheNextSmallerBreaksOne) {
    int checked = 0;
    for (karvo::duct_units u : {karvo::duct_units::ip, karvo::duct_units::si})
        for (karvo::duct_shape s : {karvo::duct_shape::round, karvo::duct_shape::rect, karvo::duct_shape::oval})
            for (double q : {60.0, 400.0, 2500.0, 15000.0, 90000.0})
                for (double f : {0.03, 0.1, 0.4})
                    for (double v : {unlimited, 1500.0})
                        for (double h : {unlimited, 14.0}) {
                            const karvo::duct_design_limits l = limits(f, v, h, 3);
                            const karvo::duct_design d = design(s, q, l, u);
                            if (!d.found) continue;
                            ++checked;
                            const karvo::duct_candidate& c = d.chosen;
                            const double per_in = u == karvo::duct_units::ip ? 1 : 1 / 25.4;
                            EXPECT_LE(c.friction, l.max_friction);
                            EXPECT_LE(c.velocity, l.max_velocity);
                            EXPECT_LE(c.a * per_in, l.max_height * (1 + 1e-12));
                            if (s != karvo::duct_shape::round) {
                                EXPECT_LE(c.b, l.aspect_max * c.a * (1 + 1e-12));
                            }
                            if (s == karvo::duct_shape::oval) {
                                EXPECT_GT(c.b, c.a);
                            }
                            if (d.has_smaller) {
                                EXPECT_NE(d.smaller_breaks, karvo::duct_limit::none) << q << " " << f;
                            }
                        }
    EXPECT_GT(checked, 250);
}

namespace {
// The standard sizes written out here, apart from the library: inch-pound
// the size steps from 3 in (whole inches to 20, even to 52, then every
// 4 in, to 400); metric round ducts the EN 1506 diameters (then every
// 250 mm), other shapes a 50 mm step; all up to 400 in.
std::vector<double> sizes_by_hand(karvo::duct_shape s, karvo::duct_units u) {
    std::vector<double> out;
    if (u == karvo::duct_units::ip) {
        for (double d = 3; d <= 20; ++d) out.push_back(d);
        for (double d = 22; d <= 52; d += 2) out.push_back(d);
        for (double d = 56; d <= 400; d += 4) out.push_back(d);
    } else if (s == karvo::duct_shape::round) {
        out = {63, 80, 100, 125, 150, 160, 200, 250, 300, 315, 355, 400, 450, 500, 560, 630, 710, 800, 900, 1000, 1120, 1250};
        for (double d = 1500; d <= 400 * 25.4; d += 250) out.push_back(d);
    } else {
        for (double d = 50; d <= 400 * 25.4; d += 50) out.push_back(d);
    }
    return out;
}

struct by_hand {
    bool found = false;
    double a = 0, b = 0;
};

// The smallest duct by area (ties to the squarer) that meets every limit,
// searched over every pair of sizes, each rated as the relations rate it.
by_hand smallest_by_hand(karvo::duct_shape s, double q, const karvo::duct_design_limits& l, karvo::duct_units u) {
    const double per_in = u == karvo::duct_units::ip ? 1.0 : 1.0 / 25.4;
    const std::vector<double> sizes = sizes_by_hand(s, u);
    by_hand best;
    double best_area = 0;
    for (double a : sizes)
        for (double b : sizes) {
            if (b < a || (s == karvo::duct_shape::round && b != a) || (s == karvo::duct_shape::oval && b == a)) continue;
            const double ai = a * per_in, bi = b * per_in;
            double de = ai, area = 0;
            if (s == karvo::duct_shape::round) area = karvo::duct_pi * ai * ai / 4;
            if (s == karvo::duct_shape::rect) de = duct_equivalent_diameter(ai, bi), area = ai * bi;
            if (s == karvo::duct_shape::oval) de = duct_oval_equivalent_diameter(ai, bi), area = duct_oval_area(ai, bi);
            const double v = q / (area / 144);
            const double f = duct_friction(de, duct_velocity(q, de), 0.00075);
            const bool within = f <= l.max_friction && v <= l.max_velocity && ai <= l.max_height * (1 + 1e-12) &&
                                b <= l.aspect_max * a * (1 + 1e-12);
            if (!within) continue;
            const bool tie = best.found && std::fabs(area - best_area) <= 1e-12 * area;
            if (!best.found || (!tie && area < best_area) || (tie && b / a < best.b / best.a))
                best = {true, a, b}, best_area = area;
        }
    return best;
}
}  // namespace

// Over a grid of flows and limits, in both unit modes and every shape, the
// search finds the duct an exhaustive search by hand finds.
TEST(Design, TheChosenDuctIsTheSmallestThatAnExhaustiveSearchFinds) {
    int compared = 0;
    for (karvo::duct_units u : {karvo::duct_units::ip, karvo::duct_units::si})
        for (karvo::duct_shape s : {karvo::duct_shape::round, karvo::duct_shape::rect, karvo::duct_shape::oval})
            for (double q : {60.0, 400.0, 2500.0, 15000.0})
                for (double f : {0.03, 0.1, 0.4})
                    for (double v : {unlimited, 1500.0})
                        for (double h : {unlimited, 14.0}) {
                            const karvo::duct_design_limits l = limits(f, v, h, 3);
                            const karvo::duct_design d = design(s, q, l, u);
                            const by_hand want = smallest_by_hand(s, q, l, u);
                            ASSERT_EQ(d.found, want.found) << q << " " << f << " " << v << " " << h;
                            if (!want.found) continue;
                            ++compared;
                            EXPECT_EQ(d.chosen.a, want.a) << static_cast<int>(s) << " " << q << " " << f << " " << v << " " << h;
                            EXPECT_EQ(d.chosen.b, want.b) << static_cast<int>(s) << " " << q << " " << f << " " << v << " " << h;
                        }
    EXPECT_GT(compared, 150);
}
