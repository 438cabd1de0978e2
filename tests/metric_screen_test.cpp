// The calculator in its metric modes, on the headless screen, held against
// the inch-pound screen of the same duct.
#include "calc_harness.hpp"
#include "karvo/rules.hpp"

#include <gtest/gtest.h>

namespace {


// Cells where the modes differ: the values, the status line and the panel.
bool may_differ(int col, int row) {
    // Three rectangles: the value fields, the status line, and the panel taken one column wider on
    // each side than panel_row reads. Anything the metric modes change outside them fails the
    // cell-for-cell comparison.
    return (row >= 6 && row <= 11 && col >= 22 && col <= 29) || (row == 14 && col <= 38) ||
           (row >= 6 && row <= 23 && col >= 50 && col <= 67);
}

// Sixteen columns, two more than the inch-pound rows fill, so expected strings must carry their
// padding: a four-digit side, as in " 850 x 1000  1.2", uses up one of the blanks.
std::string panel_row(int row) { return calc_run::text(row, 51, 66); }
}  // namespace

TEST(MetricScreen, StartUpInEachModeCellForCell) {
    // Taken as a copy before the metric runs, because they draw on the same console_screen() and
    // would replace the reference.
    const pc_screen ip = headless_after({}, karvo::duct_units::ip);
    // Both flows are the same air, 500 L/s x 3.6 = 1800 m3/h, so the two modes can share the other
    // five expected values and the panel rows.
    const struct { karvo::duct_units units; const char* flow; } modes[] = {{karvo::duct_units::si, "     500"},
                                                                     {karvo::duct_units::si_m3h, "    1800"}};
    for (const auto& m : modes) {
        calc_run r;
        r.run({}, m.units);
        for (int row = 1; row <= 25; ++row)
            for (int col = 1; col <= 80; ++col)
                if (!may_differ(col, row)) {
                    ASSERT_EQ(console_screen().at(col, row), ip.at(col, row)) << col << "," << row;
                }
        // The last two follow from the friction rate: 1.000 Pa/m over 30 m gives a pressure drop
        // of 30.0 Pa.
        const char* values[6] = {m.flow, "     346", "    5.30", "   1.000", "      30", "    30.0"};
        for (int i = 0; i < 6; ++i) EXPECT_EQ(calc_run::text(6 + i, 22, 29), values[i]) << i;
        EXPECT_TRUE(calc_run::attrs(6, 22, 29, 0x1B));  // the current cell, light cyan
        EXPECT_EQ(status_line(), at_column(5, "Duct roughness, \xee =  0.2286 mm"));
        EXPECT_EQ(panel_row(6), " 300 x 350   1.2");
        EXPECT_EQ(panel_row(9), " 150 x 800   5.3");
        EXPECT_EQ(calc_run::text(10, 51, 66), std::string(16, '\xdc'));  // the bottom edge below the last row
        EXPECT_EQ(calc_run::attrs(6, 51, 59, 0x1E), true);  // sides yellow on blue
        // The same duct as the inch-pound one of the same flow and friction rate.
        EXPECT_DOUBLE_EQ(r.st.parm[0], duct_to_ip(karvo::cell_flow, m.units == karvo::duct_units::si ? 500 : 1800, m.units));
        // The state stays in inch-pound units in every mode: 1 Pa/m is held as about 0.1224 inches
        // per 100 ft. The factor's eight digits fix the quotient to within about 7.5e-10, inside
        // the tolerance.
        EXPECT_NEAR(r.st.parm[3], 1.0 / 8.1722083, 1e-9);
        EXPECT_DOUBLE_EQ(r.st.parm[1], duct_diameter_ff(r.st.parm[0], r.st.parm[3], 0.00075));
        // The metric start-up length is 30 m exactly, held as about 98.43 ft, not the 100 ft of
        // the inch-pound start.
        EXPECT_DOUBLE_EQ(r.st.parm[4], 30 / 0.3048);
    }
}

// Limits are inclusive and apply to the figure as typed in the mode's own unit. An accepted value
// must reach the state converted and leave the status line blank; a refused one must bring up its
// range.
TEST(MetricScreen, RangesJustInsideAndOutside) {
    const struct { int cell; const char* text; bool taken; const char* refusal; } cases[] = {
        {1, "25", true, ""},        {1, "24.9", false, "25 \xf3 L/s \xf3 94,000"},
        {1, "94000", true, ""},     {1, "94001", false, "25 \xf3 L/s \xf3 94,000"},
        {2, "100", true, ""},       {2, "99", false, "100 \xf3 Diameter \xf3 3000"},
        {2, "3000", true, ""},      {2, "3001", false, "100 \xf3 Diameter \xf3 3000"},
        {3, "1.5", true, ""},       {3, "1.49", false, "1.5 \xf3 Velocity \xf3 50"},
        {3, "50", true, ""},        {3, "50.1", false, "1.5 \xf3 Velocity \xf3 50"},
        {4, "0.1", true, ""},       {4, "0.09", false, "0.1 \xf3 Friction \xf3 80"},
        {4, "80", true, ""},        {4, "80.1", false, "0.1 \xf3 Friction \xf3 80"},
        {5, "0", true, ""},         {5, "15000", true, ""},
        {5, "15001", false, "0 \xf3 Duct Length \xf3 15000"},
    };
    for (const auto& c : cases) {
        calc_run r;
        r.run(entry(c.cell, c.text), karvo::duct_units::si);
        if (c.taken) {
            EXPECT_DOUBLE_EQ(r.st.parm[c.cell - 1], duct_to_ip(c.cell, std::stod(c.text), karvo::duct_units::si)) << c.text;
            EXPECT_EQ(status_line(), blank_status()) << c.text;
        } else {
            const std::string refusal = c.refusal;
            // Centres the message in the 38-column status line, an odd blank going to the right:
            // "25 \xf3 L/s \xf3 94,000" has 17 characters, (38 - 17) / 2 = 10, so it starts in
            // column 11.
            EXPECT_EQ(status_line(), at_column(1 + (38 - static_cast<int>(refusal.size())) / 2, refusal)) << c.text;
        }
    }
    // Whole cells show what was typed, not one less after the conversions.
    const struct { int cell; const char* text; const char* shown; } typed[] = {
        {1, "500", "     500"}, {1, "25", "      25"}, {2, "250", "     250"}, {5, "30", "      30"},
        {3, "7.35", "    7.35"}, {4, "0.123", "   0.123"},
    };
    for (const auto& t : typed) {
        calc_run r;
        r.run(entry(t.cell, t.text), karvo::duct_units::si);
        // Cell 1 is on screen row 6, hence 5 + cell.
        EXPECT_EQ(calc_run::text(5 + t.cell, 22, 29), t.shown) << t.text;
    }
}

TEST(MetricScreen, EscKeepsTheOldValueExactly) {
    calc_run r;
    r.run(keys_script{kw::down}.text("12").key(kw::esc), karvo::duct_units::si);
    calc_run start;
    start.run({}, karvo::duct_units::si);
    // Compared exactly, since the field hides a fraction: 500 L/s through exactly 346 mm would
    // move at 5.32 m/s, not the 5.30 shown. Reading the old value back from the screen would lose
    // it.
    EXPECT_EQ(r.st.parm[1], start.st.parm[1]);
}

TEST(MetricScreen, PromptsVersionAndTheFlowInCubicMetresAnHour) {
    calc_run r;
    r.run({kw::f1}, karvo::duct_units::si);
    EXPECT_EQ(status_line(), at_column(7, "Enter flow rate in L/s"));
    r.run({kw::down, kw::down, kw::down, kw::f1}, karvo::duct_units::si);
    EXPECT_EQ(status_line(), at_column(5, "Enter friction rate in Pa/m"));
    // Expects the flow prompt although the run before ended on cell 4: each run starts again at
    // cell 1.
    r.run({kw::f1}, karvo::duct_units::si_m3h);
    EXPECT_EQ(status_line(), at_column(7, "Enter flow rate in m3/h"));
    r.run({kw::alt_v}, karvo::duct_units::si);
    EXPECT_EQ(status_line(), at_column(10, "KARVO Version 1.2  SI, L/s"));
    r.run({kw::alt_v}, karvo::duct_units::si_m3h);
    EXPECT_EQ(status_line(), at_column(10, "KARVO Version 1.2  SI, m3/h"));
    // One above the upper limit, which is not the L/s limit converted: 94,000 x 3.6 would be
    // 338,400, whereas the lower one, 25 x 3.6, is exactly 90.
    r.run(entry(1, "338001"), karvo::duct_units::si_m3h);
    EXPECT_EQ(status_line(), at_column(10, "90 \xf3 m3/h \xf3 338,000"));  // centred
    r.run(entry(1, "3600"), karvo::duct_units::si_m3h);
    EXPECT_DOUBLE_EQ(r.st.parm[0], 3600 / 1.69901079552);
    EXPECT_EQ(calc_run::text(6, 22, 29), "    3600");
}

TEST(MetricScreen, MaterialsAndTypedRoughnessInMillimetres) {
    calc_run r;
    r.run({}, karvo::duct_units::si);
    EXPECT_STREQ(r.st.roughs[0], "Duct Roughness (mm)");
    EXPECT_STREQ(r.st.roughs[1], "PVC Plastic        0.0305");
    EXPECT_STREQ(r.st.roughs[4], "Flex (extended)    3.0480");
    // epsi is in feet and the message in millimetres: 0.0001 x 304.8 = 0.03048, shown as 0.0305.
    const struct { std::uint16_t key; const char* message; double epsi; } keys[] = {
        {kw::alt_p, "  PVC Plastic  \xee = 0.0305 mm", 0.0001},
        {kw::alt_s, "Galvanized Steel \xee = 0.0914 mm", 0.0003},
        {kw::alt_l, "   Lined Duct \xee = 0.9144 mm", 0.003},
        {kw::alt_f, "Flex (extended)  \xee = 3.0480 mm", 0.01},
        {kw::alt_d, "   Default  \xee = 0.2286 mm", 0.00075},
    };
    for (const auto& k : keys) {
        r.run({k.key}, karvo::duct_units::si);
        EXPECT_EQ(status_line(), at_column(5, k.message));
        // Exact equality shows that the feet value is not derived from the rounded text; 0.0305 /
        // 304.8 would give about 0.00010007.
        EXPECT_EQ(r.st.epsi, k.epsi);
    }
    r.run(keys_script{kw::alt_e}.text("0.5").key(kw::enter), karvo::duct_units::si);
    EXPECT_DOUBLE_EQ(r.st.epsi, 0.5 / 304.8);
    EXPECT_EQ(status_line(), at_column(5, "Duct roughness, \xee =  0.5000 mm"));
    // Below the usual 0.03 mm but above 0.016: taken after the warning.
    r.run(keys_script{kw::alt_e}.text("0.02").key(kw::enter), karvo::duct_units::si);
    EXPECT_DOUBLE_EQ(r.st.epsi, 0.02 / 304.8);
    // Above 15 mm: refused, and the entry goes on.
    r.run(keys_script{kw::alt_e}.text("20").key(kw::enter), karvo::duct_units::si);
    // The message names the usual range, whose top of 4.5 lies below the 15 at which an entry is
    // refused.
    EXPECT_EQ(status_line(), at_column(13, "0.03 \xf3 \xee \xf3 4.5"));  // centred
    EXPECT_EQ(r.st.epsi, 20 / 304.8);  // a trial value while the entry is open
    r.run(keys_script{kw::alt_e}.key(kw::f1), karvo::duct_units::si);
    // F1 inside the roughness entry brings up that entry's own prompt, not the one for the current
    // cell.
    EXPECT_EQ(status_line(), at_column(5, "Duct roughness in mm"));
}

TEST(MetricScreen, PanelRowsOfAFewDucts) {
    // The last figure is the long side over the short one: 350 / 150 = 2.3. From row to row the
    // short side drops by 50 mm and the long side grows to make up for it.
    const struct { const char* diameter_mm; std::vector<std::string> rows; } cases[] = {
        {"250", {" 200 x 250   1.2", " 150 x 350   2.3", " 100 x 650   6.5"}},
        {"1000", {" 900 x 950   1.1", " 850 x 1000  1.2", " 800 x 1050  1.3"}},
        {"100", {" 100 x 100   1.0"}},
    };
    for (const auto& c : cases) {
        calc_run r;
        r.run(entry(2, c.diameter_mm), karvo::duct_units::si);
        // Checks just the rows listed, from screen row 6 down; what the panel holds below them is
        // left open.
        for (std::size_t i = 0; i < c.rows.size(); ++i)
            EXPECT_EQ(panel_row(6 + static_cast<int>(i)), c.rows[i]) << c.diameter_mm << " row " << i;
    }
}
