// The first screen, cell by cell, and the display routines behind it.
#include "calc_harness.hpp"
#include "display/display.hpp"
#include "karvo/duct.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {
constexpr std::uint8_t white_on_blue = 0x1F, grey_on_blue = 0x17, yellow_on_blue = 0x1E, cyan_on_blue = 0x1B,
                       green_on_black = 0x02;

struct StartUp : testing::Test {
    calc_run r;
    void SetUp() override { r.run({}); }
};
}  // namespace

TEST_F(StartUp, StateOfTheBuiltInDuct) {
    EXPECT_EQ(r.st.parm[0], 1000);
    EXPECT_NEAR(r.st.parm[1], 13.906452872, 5e-10);
    EXPECT_NEAR(r.st.parm[2], 948.06884, 5e-6);
    EXPECT_EQ(r.st.parm[3], 0.1);
    EXPECT_EQ(r.st.parm[4], 100);
    EXPECT_EQ(r.st.parm[5], 100 * 0.1 / 100);
    EXPECT_EQ(r.st.epsi, 0.00075);
    EXPECT_EQ(r.st.cell, 1);
    EXPECT_EQ(r.st.clear_status, 1);
    EXPECT_STREQ(r.st.roughs[2], "Galvanized Steel  0.00030");
    EXPECT_STREQ(r.st.roughs[6], "");
    EXPECT_TRUE(r.script_ended);
}

TEST_F(StartUp, ResultsTableFrameLabelsValuesAndMarker) {
    // Frame: full blocks down both sides, half blocks along top and bottom.
    for (int row = 5; row <= 12; ++row) {
        EXPECT_EQ(r.cell(5, row), (pc_cell{0xDB, white_on_blue})) << row;
        EXPECT_EQ(r.cell(31, row), (pc_cell{0xDB, white_on_blue})) << row;
    }
    EXPECT_EQ(r.text(5, 6, 30), std::string(25, '\xdf'));
    EXPECT_EQ(r.text(12, 6, 30), std::string(25, '\xdc'));
    EXPECT_TRUE(r.attrs(5, 5, 31, white_on_blue));
    EXPECT_TRUE(r.attrs(12, 5, 31, white_on_blue));
    const char* labels[6] = {"Flow rate", "Diameter", "Velocity", "Friction rate", "Duct length", "Pressure drop"};
    const char* values[6] = {"    1000", "    13.9 ", "     948 ", "  0.1000 ", "     100 ", "  0.1000 "};
    for (int i = 0; i < 6; ++i) {
        int row = 6 + i;
        EXPECT_EQ(r.text(row, 6, 21), " " + std::string(labels[i]) + std::string(15 - std::strlen(labels[i]), ' '));
        EXPECT_TRUE(r.attrs(row, 7, 7 + static_cast<int>(std::strlen(labels[i])) - 1, grey_on_blue));
        EXPECT_EQ(r.text(row, 22, 21 + static_cast<int>(std::strlen(values[i]))), values[i]) << row;
    }
    // The flow is the current cell: light cyan, marker dot at column 30.
    EXPECT_TRUE(r.attrs(6, 22, 30, cyan_on_blue));
    EXPECT_EQ(r.cell(30, 6).ch, 0xFA);
    for (int row = 7; row <= 11; ++row) EXPECT_TRUE(r.attrs(row, 22, 30, yellow_on_blue)) << row;
}

TEST_F(StartUp, RoughnessLineTitleLineAndBlackScreen) {
    EXPECT_EQ(r.text(14, 1, 38), "    Duct roughness, \xee = 0.00075" + std::string(7, ' '));
    EXPECT_TRUE(r.attrs(14, 5, 31, green_on_black));
    // Title line: "  KARVO  " white on blue, then the 68-character key guide
    // in light cyan on blue, ending at column 77.
    EXPECT_EQ(r.text(25, 1, 9), "  KARVO  ");
    EXPECT_TRUE(r.attrs(25, 1, 9, white_on_blue));
    EXPECT_TRUE(r.attrs(25, 10, 77, 0x1B));
    EXPECT_NE(r.text(25, 10, 77).find("Alt-R"), std::string::npos);
    EXPECT_TRUE(r.blank_black(25, 78, 80));
    // Everything the first screen does not draw stays black.
    for (int row : {1, 2, 3, 4, 13, 15, 16, 24}) EXPECT_TRUE(r.blank_black(row, 1, 49)) << row;
    for (int row : {1, 2, 24}) EXPECT_TRUE(r.blank_black(row, 1, 80)) << row;
    EXPECT_FALSE(console_screen().stray_write);
}

TEST_F(StartUp, RectanglePanelHeadingListAndBlackRowsBelow) {
    EXPECT_EQ(r.text(3, 50, 67), "\xdb" + std::string(16, '\xdf') + "\xdb");
    EXPECT_EQ(r.text(4, 50, 67), "\xdb   Rectangular  \xdb");
    EXPECT_EQ(r.text(5, 50, 67), "\xdb" + std::string(16, '\xc4') + "\xdb");
    EXPECT_TRUE(r.attrs(4, 54, 64, yellow_on_blue));
    EXPECT_TRUE(r.attrs(4, 51, 53, white_on_blue));
    const char* rows[7] = {" 12 x 13   1.1", " 11 x 15   1.4", " 10 x 16   1.6", "  9 x 19   2.1",
                           "  8 x 22   2.8", "  7 x 26   3.7", "  6 x 32   5.3"};
    for (int i = 0; i < 7; ++i) {
        int row = 6 + i;
        EXPECT_EQ(r.text(row, 50, 67), "\xdb " + std::string(rows[i]) + " \xdb") << row;
        EXPECT_TRUE(r.attrs(row, 52, 60, yellow_on_blue)) << row;
        EXPECT_TRUE(r.attrs(row, 61, 65, grey_on_blue)) << row;
    }
    EXPECT_EQ(r.text(13, 50, 67), "\xdb" + std::string(16, '\xdc') + "\xdb");
    for (int row = 14; row <= 23; ++row) {
        EXPECT_TRUE(r.blank_black(row, 50, 80)) << row;
    }
}

namespace {
struct Display : testing::Test {
    headless_backend hb;
    void SetUp() override {
        console_attach(&hb);
        textbackground(0);
        clrscr();
    }
    // The panel rows from row 6 as "s x l r" texts, until the bottom edge.
    static std::vector<std::string> panel() {
        std::vector<std::string> rows;
        for (int row = 6; row <= 21 && calc_run::cell(51, row).ch != 0xDC; ++row)
            rows.push_back(calc_run::text(row, 52, 65));
        return rows;
    }
};
}  // namespace

TEST_F(Display, WholeNumbersAreTruncatedAndLongTextsWrittenWhole) {
    const struct { int cell; double v; const char* shown; } cases[] = {
        {1, 999.99, "     999 "}, {1, 1000, "    1000 "}, {3, 1200.9, "    1200 "}, {2, 11.86, "    11.9 "},
        {4, 0.1, "  0.1000 "}, {5, 0, "       0 "}, {6, 1000, "1000.0000 "},
    };
    for (const auto& c : cases) {
        duct_fresh(plain, c.cell, c.v);
        EXPECT_EQ(calc_run::text(c.cell + 5, 22, 21 + static_cast<int>(std::strlen(c.shown))), c.shown) << c.v;
        EXPECT_EQ(calc_run::attr(22, c.cell + 5), yellow_on_blue);
    }
    duct_fresh(highlighted, 2, 13.9);
    EXPECT_EQ(calc_run::attr(22, 7), cyan_on_blue);
    duct_dot(2);
    EXPECT_EQ(calc_run::cell(30, 7), (pc_cell{0xFA, cyan_on_blue}));
    double all[6] = {1000, 13.9, 948, 0.1, 100, 0.1};
    duct_fresh_all(all);
    EXPECT_EQ(calc_run::cell(30, 7).ch, ' ');  // a later write erases the marker
}

TEST_F(Display, PanelListsForTheDiametersOfTheSizeSteps) {
    // whole: the rows given are the whole list, not only its first ones.
    const struct { double d; bool whole; std::vector<std::string> rows; } cases[] = {
        {23.0, false, {" 20 x 22   1.1", " 18 x 24   1.3"}},  // first two rows: the step chosen by 22
        {22.5, false, {" 20 x 21   1.0"}},                     // ratio held in single precision
        {6.94, true, {"  6 x 7    1.2", "  5 x 8    1.6", "  4 x 11   2.8", "  3 x 16   5.3"}},
        {4.0, true, {"  3 x 4    1.3", "  2 x 7    3.5"}},
        {2.0, true, {"  2 x 2    1.0", "  1 x 4    4.0"}},
    };
    for (const auto& c : cases) {
        duct_rect_pop(c.d, 5.1);
        auto rows = panel();
        ASSERT_GE(rows.size(), c.rows.size()) << c.d;
        for (std::size_t i = 0; i < c.rows.size(); ++i) EXPECT_EQ(rows[i], c.rows[i]) << c.d << " row " << i;
        if (c.whole) {
            EXPECT_EQ(rows.size(), c.rows.size()) << c.d;
        }
    }
    duct_rect_pop(100, 5.1);
    auto rows = panel();
    EXPECT_EQ(rows.size(), 15u);  // the row limit ends it below the ratio
    EXPECT_EQ(rows.back(), " 44 x 220  5.0");
    EXPECT_EQ(calc_run::text(21, 51, 66), std::string(16, '\xdc'));
}

TEST_F(Display, AShorterListLeavesNoTraceOfALongerOne) {
    duct_rect_pop(100, 5.1);
    duct_rect_pop(4.0, 5.1);
    EXPECT_EQ(calc_run::text(8, 50, 67), "\xdb" + std::string(16, '\xdc') + "\xdb");
    for (int row = 9; row <= 23; ++row) {
        EXPECT_TRUE(calc_run::blank_black(row, 50, 80)) << row;
    }
}

TEST_F(Display, DiametersTooSmallForTheListShowTheFirstRowAlone) {
    // 50 CFM at friction rate 10: 1.72 in. Below 1.0932 in (a 1 x 1 square)
    // there is no rectangle to list at all: 50 CFM at 10000 ft/min, 0.96 in.
    const struct { double d; const char* row; } alone[] = {
        {1.8884, "  1 x 2    2.0"}, {1.72, "  1 x 2    2.0"}, {1.1, "  1 x 1    1.0"}};
    for (const auto& c : alone) {
        duct_rect_pop(100, 5.1);
        duct_rect_pop(c.d, 5.1);
        auto rows = panel();
        ASSERT_EQ(rows.size(), 1u) << c.d;
        EXPECT_EQ(rows[0], c.row) << c.d;
        for (int row = 8; row <= 23; ++row) EXPECT_TRUE(calc_run::blank_black(row, 50, 80)) << c.d << " " << row;
    }
    for (double d : {1.09, 0.9575, 0.0, -3.0, static_cast<double>(NAN)}) {
        duct_rect_pop(d, 5.1);
        EXPECT_EQ(calc_run::text(6, 51, 66), " below 1 x 1 in ") << d;
    }
    // At 1.889 in and above the list goes on to a short side of 1 in.
    duct_rect_pop(1.89, 5.1);
    EXPECT_GE(panel().size(), 2u);
}

TEST_F(Display, DiametersTooLargeForThreeDigitSidesShowANotice) {
    // What the keys reach today stays well below; the panel does not rely
    // on it.
    for (double d : {1100.0, 914748.0, 1e6, 1e300, static_cast<double>(INFINITY)}) {
        duct_rect_pop(100, 5.1);
        duct_rect_pop(d, 5.1);
        EXPECT_EQ(calc_run::text(6, 51, 66), " sides over 999 ") << d;
        EXPECT_EQ(calc_run::text(7, 51, 66), std::string(16, '\xdc')) << d;
        for (int row = 8; row <= 23; ++row) EXPECT_TRUE(calc_run::blank_black(row, 50, 80)) << d << " " << row;
    }
    duct_rect_pop(400, 5.1);
    EXPECT_EQ(panel().size(), 15u);
    // Above 400 in the sides still fit in three digits: the list is shown
    // (1000 CFM in a 120 in duct, then 30000 CFM at its friction rate).
    duct_rect_pop(421.3, 5.1);
    EXPECT_EQ(panel().front().substr(0, 10), "384 x 388 ");
}

TEST_F(Display, StatusMessagesTheirColumnsColoursAndTone) {
    const struct { int code; int col; const char* text; bool tone; } cases[] = {
        {0, 10, "0.0001 \xf3 \xee \xf3 0.0100", false}, {-3, 10, "0.0001 \xf3 \xee \xf3 0.0100", false},
        {1, 10, "50 \xf3 CFM \xf3 200,000", true},      {2, 10, "4 \xf3 Diameter \xf3 120", true},
        {3, 7, "300 \xf3 Velocity \xf3 10000", true},   {4, 7, "0.01 \xf3 Friction \xf3 10.0", true},
        {5, 7, "0 \xf3 Duct Length \xf3 50000", false}, {6, 6, "Too many figures entered", false},
    };
    for (const auto& c : cases) {
        hb.tones.clear();
        duct_beep(duct_status::clear);
        duct_beep(static_cast<duct_status>(c.code));
        int len = static_cast<int>(std::strlen(c.text));
        EXPECT_EQ(calc_run::text(14, c.col, c.col + len - 1), c.text) << c.code;
        EXPECT_TRUE(calc_run::attrs(14, c.col, c.col + len - 1, 0x04)) << c.code;
        const std::vector<recorded_tone> want = c.tone ? std::vector<recorded_tone>{{50, 90}} : std::vector<recorded_tone>{};
        EXPECT_EQ(hb.tones, want) << c.code;
        EXPECT_EQ(console_screen().attr, 0x14) << c.code;  // red, and the background back to blue
    }
    duct_beep(duct_status::clear);
    EXPECT_EQ(calc_run::text(14, 1, 38), std::string(38, ' '));
    EXPECT_TRUE(calc_run::attrs(14, 1, 38, 0x04));
    gotoxy(39, 14);
    textbackground(2);
    cprintf("x");
    duct_beep(duct_status::clear);
    EXPECT_EQ(calc_run::text(14, 39, 39), "x");  // column 39 on is never touched
    duct_beep(duct_status::nothing);
    EXPECT_EQ(calc_run::text(14, 1, 38), std::string(38, ' '));
    EXPECT_EQ(console_screen().attr, 0x14);
    duct_beep(duct_status::roughness_prompt);
    EXPECT_EQ(calc_run::text(14, 5, 26), "Duct roughness in feet");
    EXPECT_TRUE(calc_run::attrs(14, 5, 26, green_on_black));
    EXPECT_EQ(console_screen().attr, 0x12);  // green after the prompt
}

TEST_F(Display, ANewStatusTextNeverLeavesTheTailOfAnOldOne) {
    gotoxy(5, 14);
    textbackground(0);
    cprintf("Duct roughness, \xee = 0.00200");
    duct_beep(duct_status::diameter_range);
    EXPECT_EQ(calc_run::text(14, 1, 38), std::string(9, ' ') + "4 \xf3 Diameter \xf3 120" + std::string(11, ' '));
}

TEST_F(Display, DuctsNarrowerThanTheSmallestRectangleGetANotice) {
    duct_rect_pop(100, 5.1);
    duct_rect_pop(0.378, 5.1);
    EXPECT_EQ(calc_run::text(6, 50, 67), "\xdb below 1 x 1 in \xdb");
    EXPECT_EQ(calc_run::text(7, 50, 67), "\xdb" + std::string(16, '\xdc') + "\xdb");
    for (int row = 8; row <= 23; ++row) EXPECT_TRUE(calc_run::blank_black(row, 50, 80)) << row;
}

TEST(RunawayRules, AComputedFrictionRateCanSizeATinyDuctAndTheScreenStaysSound) {
    // 200000 CFM forced through a 4-inch duct gives an enormous friction
    // rate; a flow of 50 CFM at that friction rate is a fraction of an inch.
    calc_run r;
    r.run(keys_script{}.text("200000").key(kw::enter).key(kw::down).text("4").key(kw::enter).key(kw::up)
              .text("50").key(kw::enter));
    EXPECT_GT(r.st.parm[3], 1e6);
    EXPECT_LT(r.st.parm[1], 1.0);
    for (double v : r.st.parm) EXPECT_TRUE(std::isfinite(v));
    EXPECT_EQ(calc_run::text(6, 51, 66), " below 1 x 1 in ");
    EXPECT_FALSE(console_screen().stray_write);
}
