// The diameter solver: cases worked by hand through its passes (the
// diameter whose friction rate, by duct_friction, is the one asked), and
// the soundness property.
#include "karvo/duct.hpp"

#include <gtest/gtest.h>

#include <cmath>

TEST(DiameterSolver, StartUpDuct) {
    double d = duct_diameter_ff(1000, 0.1, 0.00075);
    EXPECT_NEAR(d, 13.906452872, 5e-10);
    EXPECT_NEAR(duct_velocity(1000, d), 948.06884, 5e-6);
}

TEST(DiameterSolver, CasesWorkedByHand) {
    struct Case { double q, ff, e, d, tol; };
    const Case cases[] = {
        {5000, 0.6, 0.0003, 17.498258, 5e-7},   // third velocity guess, k = 1.2
        {50, 10, 0.0001, 1.7177561, 5e-8},      // the smallest diameters
        {200000, 0.01, 0.05, 192.21977, 5e-6},  // the largest
    };
    for (const Case& c : cases)
        EXPECT_NEAR(duct_diameter_ff(c.q, c.ff, c.e), c.d, c.tol) << c.q << " CFM at " << c.ff;
}

TEST(DiameterSolver, SecantFlyingOffAtTheFactorSwitchIsCaught) {
    // Typeable inputs where a pass of the plain secant steps to a negative
    // diameter (found by a search over whole flows and 0.001 friction steps).
    const std::pair<double, double> cases[] = {{5094, 1.371}, {4787, 1.104}, {5090, 1.372}};
    for (auto [q, ff] : cases) {
        double d = duct_diameter_ff(q, ff, 0.00075);
        ASSERT_TRUE(std::isfinite(d) && d > 0) << q << " " << ff;
        EXPECT_NEAR(duct_friction(d, duct_velocity(q, d), 0.00075), ff, 0.01 * ff) << q;
    }
}

// Every flow, friction rate and roughness the calculator can hold gives a
// finite positive diameter whose own friction rate is within 1 % of the one
// asked for.
TEST(DiameterSolver, SoundAcrossTheCalculatorsRanges) {
    const int nq = 160, nf = 160;
    const double roughs[] = {0.00005, 0.0001, 0.0003, 0.00075, 0.002, 0.003, 0.01, 0.015, 0.03, 0.05};
    int failures = 0;
    for (double e : roughs)
        for (int i = 0; i <= nq; ++i) {
            double q = 50.0 * std::pow(200000.0 / 50.0, double(i) / nq);
            for (int j = 0; j <= nf; ++j) {
                double ff = 0.01 * std::pow(10.0 / 0.01, double(j) / nf);
                double d = duct_diameter_ff(q, ff, e);
                bool ok = std::isfinite(d) && d > 0 &&
                          std::fabs(duct_friction(d, duct_velocity(q, d), e) - ff) <= 0.01 * ff;
                if (!ok && ++failures < 10) ADD_FAILURE() << "q=" << q << " ff=" << ff << " e=" << e << " d=" << d;
            }
        }
    EXPECT_EQ(failures, 0);
}

TEST(DiameterSolver, SoundOnTypedWholeNumbers) {
    // Whole-number flows as a user types them, at the friction rates around
    // the factor switch where the plain secant is weakest.
    int failures = 0;
    for (int q = 50; q <= 20000; q += 7)
        for (double ff : {0.9, 1.1, 1.371, 1.5, 2.0, 3.3, 5.0, 7.7, 10.0}) {
            double d = duct_diameter_ff(q, ff, 0.00075);
            bool ok = std::isfinite(d) && d > 0 &&
                      std::fabs(duct_friction(d, duct_velocity(q, d), 0.00075) - ff) <= 0.01 * ff;
            if (!ok && ++failures < 10) ADD_FAILURE() << "q=" << q << " ff=" << ff << " d=" << d;
        }
    EXPECT_EQ(failures, 0);
}
