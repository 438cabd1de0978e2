// Air-flow relations checked against values worked out by hand from the
// closed forms (duct.hpp), to the digits shown: these are the calculator's
// own figures, not measurements; the factor is held to an independent
// implementation in duct_air_test.cpp (fluids' Tsal_1989).
#include "karvo/duct.hpp"

#include <gtest/gtest.h>

#include <cmath>

TEST(AirFlowRelations, VelocityFlowAndReynolds) {
    EXPECT_DOUBLE_EQ(duct_velocity(1000, 12), 1273.2395461900508);
    EXPECT_NEAR(duct_flow(duct_velocity(1000, 12), 12), 1000.0, 1e-10);
    EXPECT_DOUBLE_EQ(duct_reynolds(12, 1000), 102720.0);
}

TEST(AirFlowRelations, FrictionAboveAndBelowTheSwitch) {
    // First-stage factor 0.0193725, kept as it is.
    EXPECT_NEAR(duct_friction(12, 1000, 0.0003), 0.1207760, 5e-8);
    // First-stage factor 0.0086636, corrected to 0.0101641.
    EXPECT_NEAR(duct_friction(100, 3000, 0.0001), 0.0684365, 5e-8);
    // The start-up duct.
    EXPECT_NEAR(duct_friction(13.906452872, 948.06884, 0.00075), 0.1000080, 5e-8);
}

TEST(AirFlowRelations, CorrectionIsDiscontinuousAtTheSwitch) {
    // Choose d, v, e so that the first-stage factor is exactly at, and just
    // below, 0.018: (12e/d + 68/Re)^0.25 * 0.11 = 0.018.
    const double d = 10, v = 1000;
    const double re = duct_reynolds(d, v);
    const double base = std::pow(0.018 / 0.11, 4);   // 12e/d + 68/Re at the switch
    auto rough_for = [&](double b) { return (b - 68.0 / re) * d / 12.0; };
    const double e_at = rough_for(base * (1 + 1e-9));
    const double scale = std::pow(v / 4005.0, 2.0) * 1200.0 / d;
    double at = duct_friction(d, v, e_at) / scale;               // factor actually used
    double below = duct_friction(d, v, rough_for(base * (1 - 1e-6))) / scale;
    EXPECT_NEAR(at, 0.018, 1e-9);
    EXPECT_NEAR(below, 0.85 * 0.018 + 0.0028, 1e-6);            // about 0.01810
    EXPECT_GT(below, at);
}
