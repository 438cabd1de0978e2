// Size steps and rectangles of equal friction.
#include "karvo/duct.hpp"

#include <gtest/gtest.h>

#include <cmath>

TEST(SizeSteps, RoundsToTheSheetMetalSteps) {
    const std::pair<double, double> table[] = {
        {0.5, 0}, {0.51, 1}, {3.5, 3}, {3.51, 4}, {20.9, 21}, {21.0, 20}, {21.5, 22}, {23.0, 22},
        {23.01, 24}, {51, 50}, {52.99, 52}, {53, 52}, {54, 52}, {54.01, 56}, {58, 56}, {58.01, 60},
        {102, 100}, {20.5, 20},
    };
    for (auto [n, want] : table) EXPECT_EQ(duct_round(n), want) << n;
}

TEST(RectangleSide, PublishedCases) {
    const double d0 = 13.906452872;
    struct Case { double d, a, b, rounded; };
    const Case cases[] = {
        {d0, 12, 13.497475, 13},
        {d0, 13, 12.451077, 12},   // side above the square's: the other comes out smaller
        {d0, 6, 31.498432, 32},
        {30, 18, 43.902590, 44},
        {100, 40, 252.33559, 252},
    };
    for (const Case& c : cases) {
        double b = duct_rect(c.d, c.a);
        EXPECT_NEAR(b, c.b, 5e-6 * c.b) << c.d << " / " << c.a;
        EXPECT_EQ(duct_round(b), c.rounded);
    }
}

TEST(RectangleSide, EndsAndMatchesOverTheWholeRange) {
    // Any whole-inch side from 1 in to 1.2 d, any d from 1 to 400 in.
    for (double d = 1; d <= 400; d *= 1.07)
        for (double a = 1; a <= 1.2 * d; a += 1) {
            double b = duct_rect(d, a);
            ASSERT_TRUE(std::isfinite(b) && b > 0) << d << " " << a;
            EXPECT_NEAR(duct_equivalent_diameter(a, b), d, 0.01 * d) << d << " " << a;
        }
}

TEST(RectangleSide, SoundOverItsWholeDomainAndRefusesOutsideIt) {
    // Sides far beyond the square's, where the plain secant steps below
    // zero, and sides far below it.
    for (double d : {0.5, 1.0, 13.906452872, 100.0, 1e4})
        for (double ratio : {1e-6, 0.01, 1.3, 3.0, 3.5, 10.0, 100.0, 1e4, 1e6}) {
            double a = ratio * d;
            double b = duct_rect(d, a);
            ASSERT_TRUE(std::isfinite(b) && b > 0) << d << " " << a;
            EXPECT_NEAR(duct_equivalent_diameter(a, b), d, 0.01 * d) << d << " " << a;
        }
    const double inf = INFINITY;
    for (auto [d, a] : {std::pair{0.0, 5.0}, {10.0, 0.0}, {-1.0, 5.0}, {10.0, -2.0}, {NAN, 5.0}, {10.0, NAN},
                        {inf, 5.0}, {10.0, inf}})
        EXPECT_TRUE(std::isnan(duct_rect(d, a))) << d << " " << a;
}

TEST(RectangleList, EveryDiameterGivesRowsThatFitTheirFieldsOrANotice) {
    using fit = karvo::duct_rect_fit;
    // Up to about 1090 in the first row's sides fit in three digits.
    for (double d = 1.0932; d <= 1090; d *= 1.003) {
        karvo::duct_rect_rows l = duct_rect_list(d, 5.1);
        ASSERT_EQ(l.fit, fit::listed) << d;
        ASSERT_GE(l.count, 1) << d;
        ASSERT_LE(l.count, 15) << d;
        for (int i = 0; i < l.count; ++i) {
            EXPECT_GE(l.rows[i].shorter, 1) << d;
            EXPECT_LE(l.rows[i].shorter, l.rows[i].longer) << d;
            EXPECT_LE(l.rows[i].longer, 999) << d;  // three digits on the panel
        }
    }
    for (double d : {1.09, 0.0, -5.0, static_cast<double>(NAN)}) EXPECT_EQ(duct_rect_list(d, 5.1).fit, fit::too_small) << d;
    for (double d : {1100.0, 1e6, 1e300, static_cast<double>(INFINITY)})
        EXPECT_EQ(duct_rect_list(d, 5.1).fit, fit::too_large) << d;
}
