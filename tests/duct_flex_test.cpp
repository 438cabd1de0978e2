// A compressed flexible duct: the correction factor against the worked
// figures of ASHRAE Handbook - Fundamentals 2021, Duct Design (Eq. 22-23
// and the table beside it), and its effect on sizing.
#include "karvo/air.hpp"
#include "karvo/duct.hpp"
#include "karvo/flex.hpp"
#include "karvo/rules.hpp"
#include "karvo/size.hpp"

#include <gtest/gtest.h>

TEST(Flex, TheCorrectionFactorAsTheHandbookWorksIt) {
    // The handbook's figures are printed to three decimals (9.27 for the
    // 150 mm duct), computed with the millimetre form of the exponent,
    // e^(-0.00496 D): the inch form, e^(-0.126 D), differs in the fourth.
    // Its table prints 5.9 for 250 mm at 30 %, which its own equation does
    // not give: the equation holds here (6.035).
    const struct { double d_mm, percent, pdcf, printed_to; } cases[] = {
        {250, 4, 1.671, 0.001}, {250, 15, 3.518, 0.001}, {250, 30, 6.035, 0.001}, {150, 30, 9.27, 0.01},
    };
    for (const auto& c : cases) {
        const double d_in = c.d_mm / karvo::duct_mm_per_in;
        EXPECT_NEAR(duct_compression_factor(c.percent, d_in), c.pdcf, c.printed_to) << c.d_mm << " mm, " << c.percent << " %";
    }
    EXPECT_EQ(duct_compression_factor(0, 10), 1.0);
}

TEST(Flex, ACompressedDuctIsRatedAndSizedByItsCorrectedFrictionRate) {
    karvo::duct_conditions c;
    const double e = 0.003, q = 300;
    c.compression_pct = 15;
    // Rated: the stretched duct's rate times the factor at its diameter.
    EXPECT_DOUBLE_EQ(duct_friction_in(8, duct_velocity(q, 8), e, c),
                     duct_friction_in(8, duct_velocity(q, 8), e, karvo::duct_standard_conditions) *
                         duct_compression_factor(15, 8));
    // Sized at a friction rate: the duct whose corrected rate it is.
    const double d = duct_diameter_ff_in(q, 0.1, e, c);
    EXPECT_NEAR(duct_friction_in(d, duct_velocity(q, d), e, c), 0.1, 0.1 * 0.005);
    EXPECT_GT(d, duct_diameter_ff_in(q, 0.1, e, karvo::duct_standard_conditions));
    // Designed: a larger standard duct than the stretched one.
    karvo::design_request r;
    r.flow = q;
    r.max_friction = 0.1;
    r.material = "flex-stretched";
    const karvo::design_outcome stretched = karvo::design_duct(r);
    r.settings.compression_pct = 15;
    const karvo::design_outcome compressed = karvo::design_duct(r);
    ASSERT_TRUE(stretched.design && compressed.design);
    EXPECT_GT(compressed.design->chosen.a, stretched.design->chosen.a);
    EXPECT_LE(compressed.design->chosen.friction, 0.1);
    EXPECT_DOUBLE_EQ(stretched.epsi, 0.003);
    // Refused outside the range it was measured over.
    r.settings.compression_pct = 31;
    EXPECT_EQ(karvo::design_duct(r).error, "compression: 31 is out of range: 0 \u2264 % \u2264 30");
}
