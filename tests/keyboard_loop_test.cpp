// The keyboard loop, value entry and recalculation, on the headless screen.
#include "calc_harness.hpp"
#include "karvo/duct.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {
constexpr std::uint8_t cyan_on_blue = 0x1B, yellow_on_blue = 0x1E;

// The highlighted cell as the screen shows it: light cyan with the marker.
int highlighted_cell() {
    int found = 0;
    for (int cell = 1; cell <= 6; ++cell)
        if (calc_run::attr(22, cell + 5) == cyan_on_blue && calc_run::cell(30, cell + 5).ch == 0xFA) {
            EXPECT_EQ(found, 0) << "two cells highlighted";
            found = cell;
        }
    return found;
}


}  // namespace

TEST(CursorKeys, MoveOverCellsOneToFiveAndWrap) {
    const struct { keys_script keys; int cell; } cases[] = {
        {{kw::down}, 2}, {{kw::up}, 5}, {{kw::pgup}, 5}, {{kw::pgdn}, 2},
        {{kw::end}, 5}, {{kw::end, kw::down}, 1}, {{kw::end, kw::pgdn}, 1}, {{kw::end, kw::home}, 1},
        {{kw::down, kw::down, kw::down, kw::down, kw::down}, 1}, {{kw::down, kw::down, kw::up}, 2},
        {{kw::down, kw::down, kw::down, kw::down, kw::down, kw::down, kw::down}, 3},
    };
    for (const auto& c : cases) {
        calc_run r;
        r.run(c.keys);
        EXPECT_EQ(r.st.cell, c.cell);
        EXPECT_EQ(highlighted_cell(), c.cell);
        // Every other value in the normal colours, the marker only once.
        for (int cell = 1; cell <= 6; ++cell) {
            if (cell == c.cell) continue;
            EXPECT_EQ(calc_run::attr(22, cell + 5), yellow_on_blue) << cell;
            EXPECT_EQ(calc_run::cell(30, cell + 5).ch, ' ') << cell;
        }
    }
}

TEST(CursorKeys, ThePressureDropIsNeverCurrent) {
    keys_script k;
    for (int i = 0; i < 40; ++i) k.key(i % 3 == 2 ? kw::up : kw::down);
    for (int i = 0; i < 40; ++i) k.key(kw::pgdn);
    calc_run r;
    r.run(k);
    EXPECT_NE(highlighted_cell(), 6);
    EXPECT_EQ(calc_run::attr(22, 11), yellow_on_blue);
}

TEST(StatusLine, FirstKeyClearsTheRoughnessLineAndMeaninglessKeysDoNothingElse) {
    calc_run start;
    start.run({});
    pc_screen before = console_screen();
    for (std::uint16_t k : {std::uint16_t(0x1E61), kw::tab, kw::f2, kw::right, kw::ins, kw::del, kw::bksp, kw::enter}) {
        calc_run r;
        r.run({k});
        EXPECT_EQ(status_line(), blank_status()) << std::hex << k;
        EXPECT_TRUE(calc_run::attrs(14, 1, 38, 0x04));
        pc_screen after = console_screen();
        for (int row = 1; row <= 25; ++row) {
            if (row == 14) continue;
            for (int col = 1; col <= 80; ++col)
                ASSERT_EQ(after.at(col, row), before.at(col, row)) << std::hex << k << " at " << std::dec << col << "," << row;
        }
    }
}

TEST(StatusLine, VersionStaysUntilTheNextKey) {
    calc_run r;
    r.run({kw::alt_v});
    EXPECT_EQ(status_line(), at_column(10, "KARVO Version 1.2"));
    EXPECT_TRUE(calc_run::attrs(14, 10, 14, 0x0F));
    EXPECT_TRUE(calc_run::attrs(14, 15, 26, 0x0D));
    EXPECT_EQ(r.st.clear_status, 1);
    calc_run next;
    next.run({kw::alt_v, kw::down});
    EXPECT_EQ(status_line(), blank_status());
}

TEST(StatusLine, PromptsForEachCell) {
    const char* prompts[5] = {"      Enter flow rate in CFM", "     Enter diameter in inches",
                              "    Enter velocity in feet/minute", "    Enter friction rate in inches/100'",
                              "    Enter length of duct in feet"};
    for (int cell = 1; cell <= 5; ++cell)
        for (std::uint16_t help : {kw::f1, kw::alt_h}) {
            keys_script k;
            for (int i = 1; i < cell; ++i) k.key(kw::down);
            calc_run r;
            r.run(k.key(help));
            std::string p = prompts[cell - 1];
            EXPECT_EQ(status_line(), p + std::string(38 - p.size(), ' '));
            EXPECT_TRUE(calc_run::attrs(14, static_cast<int>(p.find('E')) + 1, static_cast<int>(p.size()), 0x02));
            EXPECT_TRUE(r.hb.tones.empty());
            EXPECT_EQ(r.st.clear_status, 1);
        }
}

TEST(Exit, EachExitKeyEndsWithStatusZeroTitleErasedCursorOnRow16) {
    for (std::uint16_t k : {kw::esc, kw::ctrl_c, kw::ctrl_z, kw::alt_q, kw::alt_x}) {
        calc_run r;
        r.run(keys_script{}.text("2000").key(kw::enter).key(k));
        EXPECT_EQ(r.exit_status, 0) << std::hex << k;
        EXPECT_TRUE(calc_run::blank_black(25, 1, 79));
        EXPECT_EQ(wherex(), 1);
        EXPECT_EQ(wherey(), 16);
        EXPECT_EQ(calc_run::text(6, 22, 29), "    2000");  // the rest of the screen stays
    }
}

TEST(ValueEntry, AcceptedAndRefusedValuesWithTheirMessagesAndTone) {
    const struct { int cell; const char* text; bool accepted; double stored; const char* message; int col; bool tone; } cases[] = {
        {1, "2000", true, 2000, "", 0, false},
        {1, "50", true, 50, "", 0, false},
        {1, "200000", true, 200000, "", 0, false},
        {1, "49", false, 1000, "50 \xf3 CFM \xf3 200,000", 10, true},
        {2, "4", true, 4, "", 0, false},
        {2, "3.9", false, 0, "4 \xf3 Diameter \xf3 120", 10, true},
        {2, "12.5.7", true, 12.5, "", 0, false},
        {2, "1.2.3", false, 0, "4 \xf3 Diameter \xf3 120", 10, true},
        {3, "10001", false, 0, "300 \xf3 Velocity \xf3 10000", 7, true},
        {4, "10", true, 10, "", 0, false},
        {4, "0.01", true, 0.01, "", 0, false},
        {4, "10.5", false, 0.1, "0.01 \xf3 Friction \xf3 10.0", 7, true},
        {4, ".005", false, 0.1, "0.01 \xf3 Friction \xf3 10.0", 7, true},
        {5, "50000", true, 50000, "", 0, false},
        {5, "50001", false, 100, "0 \xf3 Duct Length \xf3 50000", 7, false},
    };
    calc_run start;
    start.run({});
    const duct_state s0 = start.st;
    for (const auto& c : cases) {
        calc_run r;
        r.run(entry(c.cell, c.text));
        double want = c.accepted ? c.stored : s0.parm[c.cell - 1];
        EXPECT_DOUBLE_EQ(r.st.parm[c.cell - 1], want) << c.text;
        EXPECT_EQ(r.st.clear_status, c.accepted ? 0 : 1) << c.text;
        EXPECT_EQ(status_line(), c.accepted ? blank_status() : at_column(c.col, c.message)) << c.text;
        if (!c.accepted) {
            EXPECT_TRUE(calc_run::attrs(14, c.col, c.col + static_cast<int>(std::strlen(c.message)) - 1, 0x04));
        }
        const std::vector<recorded_tone> tone = c.tone ? std::vector<recorded_tone>{{50, 90}} : std::vector<recorded_tone>{};
        EXPECT_EQ(r.hb.tones, tone) << c.text;
        EXPECT_EQ(r.st.key, kw::enter & 0xFF);
    }
}

TEST(ValueEntry, TheEighthCharacterEndsTheEntryAtOnce) {
    calc_run seven;
    seven.run(entry(5, "1234.56"));  // seven characters and Enter: taken
    EXPECT_EQ(seven.st.parm[4], 1234.56);
    calc_run eight;
    eight.run(keys_script{}.key(kw::end).text("12345678"));  // no Enter needed
    EXPECT_EQ(eight.st.parm[4], 100);
    EXPECT_EQ(status_line(), at_column(6, "Too many figures entered"));
    EXPECT_TRUE(eight.hb.tones.empty());
    EXPECT_EQ(eight.st.clear_status, 1);
    EXPECT_EQ(calc_run::text(10, 22, 29), "     100");  // the old value back in the field
}

TEST(ValueEntry, EditingTheTextInTheField) {
    // What the field shows while typing: digits from column 23 after a blank.
    calc_run r;
    r.run(keys_script{}.text("12").key(kw::right).key(kw::home).text("3"));
    EXPECT_EQ(calc_run::text(6, 22, 29), " 123    ");
    EXPECT_EQ(wherex(), 26);
    calc_run del;
    del.run(keys_script{}.text("123").key(kw::bksp).key(kw::left));
    EXPECT_EQ(calc_run::text(6, 22, 29), " 1      ");
    // Backspace on an empty text leaves it empty; Enter then converts to 0,
    // refused for cells 1 to 4 and stored as a length of 0.
    for (int cell = 1; cell <= 5; ++cell) {
        calc_run e;
        keys_script k;
        for (int i = 1; i < cell; ++i) k.key(kw::down);
        e.run(k.text("5").key(kw::bksp).key(kw::bksp).key(kw::enter));
        if (cell < 5) {
            EXPECT_EQ(e.st.clear_status, 1) << cell;
            EXPECT_EQ(e.hb.tones.size(), 1u) << cell;
        } else {
            EXPECT_EQ(e.st.parm[4], 0);
            EXPECT_EQ(e.st.parm[5], 0);
            EXPECT_EQ(e.st.clear_status, 0);
        }
    }
}

TEST(ValueEntry, EscKeepsTheOldValueButPutsItThroughTheRangeCheck) {
    calc_run r;
    r.run(keys_script{}.text("77").key(kw::esc));
    EXPECT_EQ(r.st.parm[0], 1000);
    EXPECT_EQ(r.exit_status, -1);  // Esc in an entry never ends the program
    EXPECT_EQ(r.st.clear_status, 3);
    EXPECT_EQ(status_line(), blank_status());
    EXPECT_EQ(calc_run::text(6, 22, 29), "    1000");
    // 1000 CFM in a 4-inch duct moves at over 10000 ft/min: an entry on the
    // velocity cell left with Esc brings up the velocity range and its tone.
    calc_run fast;
    fast.run(keys_script{}.key(kw::down).text("4").key(kw::enter).key(kw::down).text("9").key(kw::esc));
    EXPECT_EQ(fast.st.cell, 3);
    EXPECT_GT(fast.st.parm[2], 10000);
    EXPECT_EQ(status_line(), at_column(7, "300 \xf3 Velocity \xf3 10000"));
    EXPECT_EQ(fast.hb.tones.back(), (recorded_tone{50, 90}));
}

TEST(ValueEntry, DownOnTheLengthCellMovesRoundAndTheMessageSurvivesTheMove) {
    calc_run ok;
    ok.run(keys_script{}.key(kw::end).text("250").key(kw::down));
    EXPECT_EQ(ok.st.parm[4], 250);
    EXPECT_EQ(ok.st.cell, 1);
    EXPECT_EQ(highlighted_cell(), 1);
    calc_run refused;
    refused.run(keys_script{}.text("20").key(kw::down));
    EXPECT_EQ(refused.st.cell, 2);
    EXPECT_EQ(status_line(), at_column(10, "50 \xf3 CFM \xf3 200,000"));
    calc_run cleared;
    cleared.run(keys_script{}.text("20").key(kw::down).key(kw::f2));
    EXPECT_EQ(status_line(), blank_status());
}

TEST(Recalculation, EachCellsRule) {
    calc_run start;
    start.run({});
    const double* p0 = start.st.parm;
    const double e = 0.00075;
    {   // flow: new diameter and velocity, same friction rate and pressure drop
        calc_run r;
        r.run(entry(1, "2000"));
        EXPECT_DOUBLE_EQ(r.st.parm[1], duct_diameter_ff(2000, 0.1, e));
        EXPECT_DOUBLE_EQ(r.st.parm[2], duct_velocity(2000, r.st.parm[1]));
        EXPECT_EQ(r.st.parm[3], 0.1);
        EXPECT_EQ(r.st.parm[5], p0[5]);
    }
    {   // diameter: new velocity and friction rate, same flow
        calc_run r;
        r.run(entry(2, "12"));
        EXPECT_DOUBLE_EQ(r.st.parm[2], 1273.2395461900508);
        EXPECT_DOUBLE_EQ(r.st.parm[3], 0.20987113744780886);
        EXPECT_DOUBLE_EQ(r.st.parm[5], 0.20987113744780886);  // over the 100 ft of the start-up duct
    }
    {   // velocity 1000 at 1000 CFM: about 13.5 in, kept unrounded
        calc_run r;
        r.run(entry(3, "1000"));
        EXPECT_DOUBLE_EQ(r.st.parm[1], 13.540550012882319);  // (576 / 3.14159265) ^ 0.5
        EXPECT_EQ(calc_run::text(7, 22, 29), "    13.5");
        EXPECT_DOUBLE_EQ(r.st.parm[3], 0.11430810233539798);
        EXPECT_EQ(r.st.parm[0], 1000);
    }
    {   // friction rate: the duct re-sized for the same flow
        calc_run r;
        r.run(entry(4, "0.5"));
        EXPECT_DOUBLE_EQ(r.st.parm[1], duct_diameter_ff(1000, 0.5, e));
        EXPECT_DOUBLE_EQ(r.st.parm[5], 0.5);
    }
}

TEST(Recalculation, PanelFollowsOnlyAcceptedFlowDiameterVelocityOrFriction) {
    // A length of 0: pressure drop 0, the panel not redrawn (it still shows
    // the start-up list even after the list's rows were scribbled on).
    calc_run len;
    len.run(keys_script{}.key(kw::end).text("0").key(kw::enter));
    EXPECT_EQ(len.st.parm[5], 0);
    EXPECT_EQ(calc_run::text(11, 22, 29), "  0.0000");
    EXPECT_EQ(calc_run::text(6, 52, 65), " 12 x 13   1.1");

    calc_run flow;
    flow.run(entry(1, "2000"));
    EXPECT_EQ(calc_run::text(6, 52, 65), " 16 x 17   1.1");
    // A refused flow re-runs the rule on unchanged values; the panel stays.
    calc_run refused;
    refused.run(keys_script{}.text("2000").key(kw::enter).text("9").key(kw::enter));
    EXPECT_EQ(refused.st.parm[0], 2000);
    EXPECT_DOUBLE_EQ(refused.st.parm[1], duct_diameter_ff(2000, 0.1, 0.00075));
    EXPECT_EQ(calc_run::text(6, 52, 65), " 16 x 17   1.1");
}

TEST(Recalculation, RefusedDiameterRecomputesTheFrictionRateFromTheSolvedDuct) {
    calc_run r;
    r.run(entry(2, "3"));
    EXPECT_NEAR(r.st.parm[1], 13.906452872, 5e-10);
    EXPECT_DOUBLE_EQ(r.st.parm[3], duct_friction(r.st.parm[1], duct_velocity(1000, r.st.parm[1]), 0.00075));
    EXPECT_NEAR(r.st.parm[3], 0.1000080, 5e-8);  // within the solver's tolerance of 0.1
    EXPECT_EQ(calc_run::text(9, 22, 29), "  0.1000");
}

TEST(ResultsTable, AShorterValueBlanksWhatAWiderOneLeftRightOfTheFrame) {
    // 200000 CFM in a 4-inch duct, 50000 ft long: a friction rate of
    // 2353756.7810 and a pressure drop of 1176878390.4998, both wider than
    // their fields. Then 20 in and 10 ft: both fit again.
    keys_script wide = keys_script{}.text("200000").key(kw::enter).key(kw::down).text("4").key(kw::enter);
    wide.key(kw::end).text("50000").key(kw::enter);
    calc_run r;
    r.run(wide);
    EXPECT_EQ(calc_run::text(9, 22, 34), "2353756.7810 ");
    EXPECT_EQ(calc_run::text(11, 22, 37), "1176878390.4998 ");
    keys_script narrow = wide;
    narrow.key(kw::home).key(kw::down).text("20").key(kw::enter).key(kw::end).text("10").key(kw::enter);
    calc_run n;
    n.run(narrow);
    EXPECT_EQ(calc_run::text(9, 22, 30), "517.1494 ");
    EXPECT_EQ(calc_run::text(11, 22, 30), " 51.7149 ");
    // Column 31, the frame's edge that the wide values took, stays as they
    // left it; everything right of it is blank again.
    for (int row : {9, 11})
        for (int col = 32; col <= 49; ++col) {
            EXPECT_EQ(calc_run::cell(col, row).ch, ' ') << col << "," << row;
            EXPECT_EQ(calc_run::attr(col, row), 0x07) << col << "," << row;
        }
}

TEST(KeyboardLoop, TheKeysItTakesAndNoOthers) {
    // What a face keeps from its host: every key the loop, an entry or the
    // menu acts on; not the function keys it has no use for, Tab, or Alt
    // with an arrow (a browser's Back).
    using keys::named;
    const struct { std::uint16_t word; bool taken; } cases[] = {
        {keys::ascii_word('7'), true},  {keys::ascii_word('.'), true},   {keys::ascii_word(0x0D), true},
        {keys::ascii_word(0x1B), true}, {keys::ascii_word(0x08), true},  {keys::ascii_word(0x03), true},
        {keys::alt_word('r'), true},    {keys::alt_word('x'), true},     {keys::named_word(named::f1, 0), true},
        {keys::named_word(named::down, 0), true},                        {keys::named_word(named::right, 0), true},
        {keys::named_word(named::pgdn, keys::mod_ctrl), true},           {keys::named_word(named::left, keys::mod_ctrl), true},
        {keys::ascii_word('a'), false}, {keys::ascii_word(0x09), false}, {keys::alt_word('z'), false},
        {keys::named_word(named::f5, 0), false},                         {keys::named_word(named::f10, 0), false},
        {keys::named_word(named::f5, keys::mod_ctrl), false},            {keys::named_word(named::left, keys::mod_alt), false},
        {keys::named_word(named::up, keys::mod_ctrl), false},            {keys::named_word(named::backtab, 0), false},
    };
    for (const auto& c : cases) EXPECT_EQ(duct_takes_key(keys::code_of(c.word)), c.taken) << std::hex << c.word;
}
