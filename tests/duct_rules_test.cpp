// The calculator's rules as the library gives them to every face.
#include "karvo/rules.hpp"

#include <gtest/gtest.h>

#include <cmath>

// The steps follow the size: whole inches up to 20, even ones up to 52, then every fourth inch. So
// 20.01 goes to 22 and 52.1 to 56. A size already on a step stays there, and nothing is rounded
// down, unlike duct_round, which takes 54 to 52.
TEST(SizeUp, TheSmallestStepAtOrAbove) {
    const struct { double d, up; } cases[] = {
        {0.3, 1},   {13.906452872, 14}, {14, 14},  {19.2, 20}, {20, 20},  {20.01, 22}, {21, 22},
        {22, 22},   {51.5, 52},         {52, 52},  {52.1, 56}, {56, 56},  {57, 60},    {118.2, 120},
    };
    for (const auto& c : cases) EXPECT_EQ(duct_size_up(c.d), c.up) << c.d;
}

TEST(ShownText, AsTheScreenShowsEachCell) {
    // Flow, velocity and length lose their fraction toward zero, so 5093.99 shows 5093 and -3.7
    // shows -3, while friction and pressure drop are rounded to four decimals. The double nearest
    // 13.95 lies just below it, so 13.9 is also what plain rounding gives. A velocity of 1e12
    // stops at the largest 32-bit integer.
    const struct { int cell; double v; const char* text; } cases[] = {
        {karvo::cell_flow, 1000, "1000"},          {karvo::cell_flow, 5093.99, "5093"},  {karvo::cell_diameter, 13.906452872, "13.9"},
        {karvo::cell_diameter, 13.95, "13.9"},     {karvo::cell_velocity, 948.06884, "948"}, {karvo::cell_friction, 0.1000080, "0.1000"},
        {karvo::cell_friction, 0.12345, "0.1235"}, {karvo::cell_length, 99.9, "99"},     {karvo::cell_pressure_drop, 1.37149, "1.3715"},
        {karvo::cell_velocity, 1e12, "2147483647"}, {karvo::cell_flow, -3.7, "-3"},
    };
    for (const auto& c : cases) EXPECT_EQ(duct_shown_text(c.cell, c.v), c.text) << c.cell << " " << c.v;
}

TEST(Resize, EachCellsRuleFromTheStartUpDuct) {
    // The start-up duct, then each cell given a new value.
    double start[6] = {1000, 0, 0, 0.1, 100, 0};
    // A new flow keeps the friction rate of 0.1 and solves the diameter from the two; the velocity
    // then follows from flow and diameter. Over 100 ft the pressure drop equals the rate, hence
    // the comparison of slots 5 and 3.
    duct_resize(start, karvo::cell_flow, 0.00075);
    EXPECT_NEAR(start[1], 13.906452872, 5e-10);
    EXPECT_NEAR(start[2], 948.06884, 5e-6);
    EXPECT_DOUBLE_EQ(start[5], start[3]);

    double by_diameter[6] = {1000, 12, 0, 0.1, 100, 0};
    // A typed diameter keeps the flow, so velocity and friction rate both follow from it: the 0.1
    // held before is replaced by about 0.21.
    duct_resize(by_diameter, karvo::cell_diameter, 0.00075);
    EXPECT_DOUBLE_EQ(by_diameter[2], 1273.2395461900508);
    EXPECT_DOUBLE_EQ(by_diameter[3], 0.20987113744780886);

    double by_velocity[6] = {1000, 12, 1000, 0.1, 50, 0};
    // A typed velocity also keeps the flow, and the old 12 in gives way to the diameter that
    // carries 1000 CFM at 1000 ft/min, about 13.54 in. The friction rate is worked out again, and
    // 50 ft of duct takes half of it.
    duct_resize(by_velocity, karvo::cell_velocity, 0.00075);
    EXPECT_DOUBLE_EQ(by_velocity[1], 13.540550012882319);
    EXPECT_DOUBLE_EQ(by_velocity[3], 0.11430810233539798);
    EXPECT_DOUBLE_EQ(by_velocity[5], 0.11430810233539798 / 2);

    double by_length[6] = {1, 2, 3, 0.4, 250, 0};
    // Length touches only the pressure drop, 0.4 x 250 / 100 = 1.0. The other values don't belong
    // to one real duct, so a needless recalculation would change the 2 in the diameter slot.
    duct_resize(by_length, karvo::cell_length, 0.00075);
    EXPECT_EQ(by_length[1], 2);
    EXPECT_DOUBLE_EQ(by_length[5], 1.0);
}

TEST(Units, TheConversionsToTheirDigits) {
    // Pascals per inch of water, divided by the 30.48 m in 100 ft.
    EXPECT_DOUBLE_EQ(karvo::duct_pa_per_m_per_inwg_per_100ft, 249.08891 / 30.48);
    EXPECT_NEAR(karvo::duct_pa_per_m_per_inwg_per_100ft, 8.1722083, 5e-8);
    EXPECT_NEAR(25.4 * 9.80665, karvo::duct_pa_per_inwg, 5e-6);  // mm of water column x g x 1000 kg/m3
    EXPECT_DOUBLE_EQ(karvo::duct_m3h_per_cfm, karvo::duct_lps_per_cfm * 3.6);
    // A cubic foot is 0.3048 cubed in cubic metres; 1000 makes it litres and 60 turns minutes into
    // seconds.
    EXPECT_DOUBLE_EQ(karvo::duct_lps_per_cfm, 0.3048 * 0.3048 * 0.3048 * 1000 / 60);
    EXPECT_DOUBLE_EQ(karvo::duct_mps_per_fpm, 0.3048 / 60);
    const struct { int cell; double ip; karvo::duct_units units; double metric; } cases[] = {
        {karvo::cell_flow, 1000, karvo::duct_units::si, 471.9474432},     {karvo::cell_flow, 1000, karvo::duct_units::si_m3h, 1699.01079552},
        {karvo::cell_diameter, 14, karvo::duct_units::si, 355.6},         {karvo::cell_velocity, 1000, karvo::duct_units::si, 5.08},
        {karvo::cell_friction, 0.1, karvo::duct_units::si, 0.81722083},   {karvo::cell_length, 100, karvo::duct_units::si, 30.48},
        {karvo::cell_pressure_drop, 1, karvo::duct_units::si, 249.08891}, {karvo::cell_diameter, 14, karvo::duct_units::ip, 14},
    };
    // Each pair is converted both ways, so a factor altered in one direction only shows up. The
    // tolerance is relative because the values run from below 1 to above 1000.
    for (const auto& c : cases) {
        EXPECT_NEAR(duct_from_ip(c.cell, c.ip, c.units), c.metric, 1e-8 * c.metric) << c.cell;
        EXPECT_NEAR(duct_to_ip(c.cell, c.metric, c.units), c.ip, 1e-8 * c.ip) << c.cell;
    }
    // A foot is 304.8 mm, and 0.00075 x 304.8 = 0.2286. In inch-pound units the value must come
    // back unchanged, hence the exact comparison below.
    EXPECT_NEAR(duct_roughness_from_ft(0.00075, karvo::duct_units::si), 0.2286, 1e-15);
    EXPECT_EQ(duct_roughness_from_ft(0.00075, karvo::duct_units::ip), 0.00075);
}

// The metric entry ranges lie inside the inch-pound ones over which the
// diameter solver is proven sound, and the solver is sound at their edges.
TEST(Units, MetricRangesInsideTheSoundOnes) {
    for (karvo::duct_units u : {karvo::duct_units::si, karvo::duct_units::si_m3h}) {
        for (int cell : {karvo::cell_flow, karvo::cell_friction}) {
            const karvo::duct_entry_range& m = duct_cell_range(cell, u);
            const karvo::duct_entry_range& ip = duct_cell_range(cell);
            // Both metric limits are converted before comparing: widening a metric range past its
            // inch-pound one fails here, even if the solver happens to cope.
            EXPECT_GE(duct_to_ip(cell, m.lowest, u), ip.lowest) << cell;
            EXPECT_LE(duct_to_ip(cell, m.highest, u), ip.highest) << cell;
        }
        const karvo::duct_roughness_range& mm = duct_roughness_range_for(u);
        EXPECT_GE(duct_roughness_to_ft(mm.accepted_lowest, u), karvo::duct_roughness_limits.accepted_lowest);
        EXPECT_LE(duct_roughness_to_ft(mm.accepted_highest, u), karvo::duct_roughness_limits.accepted_highest);
        const karvo::duct_entry_range &q = duct_cell_range(karvo::cell_flow, u), &f = duct_cell_range(karvo::cell_friction, u);
        // Flow and friction rate each take 21 values in equal ratios from lowest to highest, so
        // the small end is covered as closely as the large one. With three roughnesses that makes
        // 1323 ducts for each unit system.
        for (int i = 0; i <= 20; ++i)
            for (int j = 0; j <= 20; ++j)
                for (double e_mm : {mm.accepted_lowest, 0.2286, mm.accepted_highest}) {
                    const double flow = duct_to_ip(karvo::cell_flow, q.lowest * std::pow(q.highest / q.lowest, i / 20.0), u);
                    const double ff = duct_to_ip(karvo::cell_friction, f.lowest * std::pow(f.highest / f.lowest, j / 20.0), u);
                    const double e = duct_roughness_to_ft(e_mm, u);
                    // The solver works in CFM, inches of water per 100 ft and feet, so everything
                    // is converted first. The answer is then put back through duct_friction and
                    // must return the rate asked for within 1 %.
                    const double d = duct_diameter_ff(flow, ff, e);
                    ASSERT_TRUE(std::isfinite(d) && d > 0);
                    EXPECT_NEAR(duct_friction(d, duct_velocity(flow, d), e), ff, 0.01 * ff) << flow << " " << ff;
                }
    }
}

TEST(Units, TheEN1506SeriesAndTheMillimetrePanel) {
    // Below the series the answer is its first size, 63, and a size equal to a step stays there.
    // Just past 1250 the next step is 1500, then 1750.
    const struct { double d, up; } sizes[] = {{10, 63},   {63, 63},     {64, 80},     {346.7, 355}, {355, 355},
                                              {1120.5, 1250}, {1250, 1250}, {1250.1, 1500}, {1600, 1750}};
    for (const auto& s : sizes) EXPECT_EQ(duct_size_up_mm(s.d), s.up) << s.d;

    karvo::duct_rect_rows rows = duct_rect_list_mm(346.73210269684114, 5.1);
    ASSERT_EQ(rows.fit, karvo::duct_rect_fit::listed);
    ASSERT_EQ(rows.count, 4);
    // Rows run from the squarest duct to the flattest: the short side falls by 50 mm a row while
    // the long side grows to make up for it.
    const int expected[4][2] = {{300, 350}, {250, 400}, {200, 550}, {150, 800}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(rows.rows[i].shorter, expected[i][0]);
        EXPECT_EQ(rows.rows[i].longer, expected[i][1]);
        // Each long side gives the round duct's friction within the half step.
        EXPECT_NEAR(duct_equivalent_diameter(rows.rows[i].shorter, rows.rows[i].longer), 346.7, 0.08 * 346.7);
    }
    EXPECT_EQ(duct_rect_list_mm(50, 5.1).fit, karvo::duct_rect_fit::too_small);
    // NaN must end in a notice as well, and it's the too-small one; 1e300 below must likewise be
    // refused rather than listed.
    EXPECT_EQ(duct_rect_list_mm(std::nan(""), 5.1).fit, karvo::duct_rect_fit::too_small);
    EXPECT_EQ(duct_rect_list_mm(20000, 5.1).fit, karvo::duct_rect_fit::too_large);
    EXPECT_EQ(duct_rect_list_mm(1e300, 5.1).fit, karvo::duct_rect_fit::too_large);
    // The least short side is 100 mm; sides are on the 50 mm step.
    rows = duct_rect_list_mm(120, 20);
    // Short sides fall down the list, so the last row holds the least of them.
    EXPECT_EQ(rows.rows[rows.count - 1].shorter, 100);
    for (int i = 0; i < rows.count; ++i) EXPECT_EQ(rows.rows[i].longer % 50, 0);
}
