// Choosing the duct material and typing a roughness.
#include "calc/materials.hpp"
#include "calc_harness.hpp"
#include "karvo/duct.hpp"

#include <gtest/gtest.h>

#include <cstring>

namespace {
// Row 15, columns 1 to 38, read from the console that successive runs share, so it shows what the
// latest run left there.
std::string entry_line() { return calc_run::text(15, 1, 38); }
const std::string blank = blank_status();

// The state a roughness change must leave: the flow, friction rate and
// length as they were, the duct re-sized for the new roughness.
void expect_resized(const duct_state& st, double epsi, const duct_state& before) {
    // The inputs are compared exactly because a roughness change must not touch them, not even by
    // rounding. parm[5], the pressure drop, depends on friction rate and length alone, so it has
    // to stay too.
    EXPECT_EQ(st.epsi, epsi);
    EXPECT_EQ(st.parm[0], before.parm[0]);
    EXPECT_EQ(st.parm[3], before.parm[3]);
    EXPECT_EQ(st.parm[4], before.parm[4]);
    EXPECT_EQ(st.parm[5], before.parm[5]);
    // The diameter is recomputed from the old flow and friction rate with the new roughness, and
    // the velocity from the diameter now in st. Using before.parm[1] for the velocity would test
    // against the duct as it was before re-sizing.
    EXPECT_DOUBLE_EQ(st.parm[1], duct_diameter_ff(before.parm[0], before.parm[3], epsi));
    EXPECT_DOUBLE_EQ(st.parm[2], duct_velocity(before.parm[0], st.parm[1]));
}

// An empty script stops the run at the first screen, before a key is taken. The run also redraws
// the shared console, so call this before the run whose screen is to be checked.
duct_state start_state() {
    calc_run r;
    r.run({});
    return r.st;
}
}  // namespace

TEST(Materials, EachDirectKey) {
    const duct_state s0 = start_state();
    const struct { std::uint16_t key; double epsi; const char* message; } cases[] = {
        {kw::alt_p, 0.0001, "  PVC Plastic  \xee = 0.0001"},
        {kw::alt_s, 0.0003, "Galvanized Steel \xee = 0.0003"},
        {kw::alt_l, 0.003, "   Lined Duct \xee = 0.0030"},
        {kw::alt_f, 0.01, "Flex (extended)  \xee = 0.0100"},
        {kw::alt_d, 0.00075, "   Default  \xee = 0.00075"},
    };
    for (const auto& c : cases) {
        calc_run r;
        r.run({c.key});
        expect_resized(r.st, c.epsi, s0);
        EXPECT_EQ(status_line(), at_column(5, c.message));
        // The last column is 5 + length - 1: the 23 characters of the Default text fill columns 5
        // to 27.
        EXPECT_TRUE(calc_run::attrs(14, 5, 4 + static_cast<int>(std::strlen(c.message)), 0x02));
        EXPECT_EQ(r.st.clear_status, 1);
        EXPECT_TRUE(r.st.material_chosen);
        // A second run is needed because the screen can be read only where a script ends: the
        // first ends with the message showing, this one a key later.
        calc_run next;
        next.run({c.key, kw::f2});
        EXPECT_EQ(status_line(), blank);  // cleared by the next key
    }
    // The panel follows: lined duct needs a larger duct than the default.
    calc_run lined;
    lined.run({kw::alt_l});
    EXPECT_EQ(calc_run::text(6, 52, 65), " 13 x 14   1.1");
}

TEST(Materials, FromTheMenu) {
    const duct_state s0 = start_state();
    calc_run alt_f;
    alt_f.run({kw::alt_f});
    // A copy, taken before the menu run draws over the same console.
    pc_screen want = console_screen();
    calc_run menu;
    // Passes only if the menu opens two lines above flex.
    menu.run({kw::alt_r, kw::down, kw::down, kw::enter});  // line 4, flex
    expect_resized(menu.st, 0.01, s0);
    // The shift binds before the |, so this is the high byte of the keystroke word with bit 7 set.
    // The menu must leave the same code as the direct key.
    EXPECT_EQ(menu.st.key, kw::alt_f >> 8 | 128);
    for (int r = 1; r <= 25; ++r)
        for (int c = 1; c <= 80; ++c) ASSERT_EQ(console_screen().at(c, r), want.at(c, r)) << c << "," << r;

    calc_run esc;
    // Alt-P first moves the roughness off the start value 0.00075, so finding 0.0001 afterwards
    // shows that Esc kept the current value and did not restore the default.
    esc.run({kw::alt_p, kw::alt_r, kw::esc});
    EXPECT_EQ(esc.st.epsi, 0.0001);  // nothing recalculated
    // Alt-P had set this flag; leaving the menu without a choice clears it.
    EXPECT_FALSE(esc.st.material_chosen);
    EXPECT_EQ(status_line(), at_column(5, "  Roughness not modified"));
    EXPECT_EQ(esc.exit_status, -1);  // Esc in the menu is not the exit key
    EXPECT_EQ(esc.st.key, kw::alt_r >> 8 | 128);
}

TEST(TypedRoughness, EscAtOnce) {
    calc_run r;
    r.run({kw::alt_e, kw::esc});
    EXPECT_EQ(r.st.epsi, 0.00075);
    EXPECT_EQ(r.st.key, 0);
    EXPECT_EQ(r.exit_status, -1);
    EXPECT_EQ(entry_line(), blank);
    EXPECT_EQ(status_line(), at_column(5, "  Roughness not modified "));
    calc_run next;
    next.run({kw::alt_e, kw::esc, kw::f2});
    EXPECT_EQ(status_line(), at_column(5, "  Roughness not modified "));  // no refusal: it stays
}

TEST(TypedRoughness, WhileOpen) {
    calc_run r;
    // With no Enter in the script the run ends while the entry is still open.
    r.run(keys_script{kw::alt_e}.text("0.0"));
    EXPECT_EQ(status_line(), at_column(5, "Duct roughness, \xee = 0.00075"));
    EXPECT_TRUE(calc_run::attrs(14, 5, 31, 0x06));
    // The prompt fills columns 1 to 24, so typed text starts at column 25.
    EXPECT_EQ(calc_run::text(15, 1, 27), "     New roughness, \xee = 0.0");
    EXPECT_TRUE(calc_run::attrs(15, 25, 27, 0x0E));
    // F1 replaces the old-roughness text by the prompt, keeps the text.
    calc_run help;
    help.run(keys_script{kw::alt_e}.text("0.0").key(kw::f1));
    EXPECT_EQ(status_line(), at_column(5, "Duct roughness in feet"));
    EXPECT_EQ(calc_run::text(15, 25, 27), "0.0");
    // Backspace and Left drop the last character; on nothing they do nothing.
    calc_run del;
    // "12" becomes "1" with Backspace and empty with Left; the last two keys then meet an empty
    // text.
    del.run(keys_script{kw::alt_e}.text("12").key(kw::bksp).key(kw::left).key(kw::left).key(kw::bksp));
    EXPECT_EQ(calc_run::text(15, 25, 34), std::string(10, ' '));
    EXPECT_STREQ(del.st.string, "");
}

TEST(TypedRoughness, TakenAndItsLineSurvivesTheNextKey) {
    const duct_state s0 = start_state();
    calc_run r;
    r.run(keys_script{kw::alt_e}.text("0.002").key(kw::enter));
    expect_resized(r.st, 0.002, s0);
    // 0 keeps the status line through the next key, which the second run confirms with F2.
    EXPECT_EQ(r.st.clear_status, 0);
    EXPECT_EQ(status_line(), at_column(5, "Duct roughness, \xee = 0.00200"));
    EXPECT_TRUE(calc_run::attrs(14, 5, 31, 0x02));
    EXPECT_EQ(entry_line(), blank);
    calc_run next;
    next.run(keys_script{kw::alt_e}.text("0.002").key(kw::enter).key(kw::f2));
    EXPECT_EQ(status_line(), at_column(5, "Duct roughness, \xee = 0.00200"));
}

TEST(TypedRoughness, TakenAboveTheCheckButClearedAtTheNextKey) {
    calc_run r;
    // 0.03 lies above the 0.0100 of the range text but is still taken, while 0.2 is refused in the
    // next test. What differs from 0.002 is clear_status: 1 here, so F2 wipes the line.
    r.run(keys_script{kw::alt_e}.text("0.03").key(kw::enter));
    EXPECT_EQ(r.st.epsi, 0.03);
    EXPECT_EQ(r.st.clear_status, 1);
    EXPECT_EQ(status_line(), at_column(5, "Duct roughness, \xee = 0.03000"));
    calc_run next;
    next.run(keys_script{kw::alt_e}.text("0.03").key(kw::enter).key(kw::f2));
    EXPECT_EQ(status_line(), blank);
}

TEST(TypedRoughness, RefusalsAndTheFourthBringingTheOldValueBack) {
    calc_run once;
    once.run(keys_script{kw::alt_e}.text("0.2").key(kw::enter));
    EXPECT_EQ(status_line(), at_column(10, "0.0001 \xf3 \xee \xf3 0.0100"));
    EXPECT_TRUE(calc_run::attrs(14, 10, 28, 0x04));
    // The refused text is wiped from its field, ready for another try.
    EXPECT_EQ(calc_run::text(15, 25, 34), std::string(10, ' '));
    EXPECT_EQ(once.st.clear_status, 1);
    EXPECT_EQ(once.st.epsi, 0.2);  // a trial value while the entry is open
    EXPECT_TRUE(once.hb.tones.empty());

    // Enter on an empty field counts as a refusal, with the same message as a value out of range.
    calc_run empty;
    empty.run(keys_script{kw::alt_e}.key(kw::enter));
    EXPECT_EQ(empty.st.clear_status, 1);
    EXPECT_EQ(status_line(), at_column(10, "0.0001 \xf3 \xee \xf3 0.0100"));

    // Taken only now, because this run overwrites the screen that the checks above read.
    const duct_state s0 = start_state();
    calc_run four;
    four.run(keys_script{kw::alt_e}.text("0.2").key(kw::enter).text("0.2").key(kw::enter).text("0.2")
                 .key(kw::enter).text("0.2").key(kw::enter));
    // The fourth refusal closes the entry and must undo the trial value 0.2 completely: roughness
    // 0.00075 again and the duct sized for it.
    expect_resized(four.st, 0.00075, s0);
    // One refusal left 1 here, four leave 4.
    EXPECT_EQ(four.st.clear_status, 4);
    EXPECT_EQ(four.st.key, 13);
    EXPECT_EQ(status_line(), at_column(5, "Duct roughness, \xee = 0.00075"));
    EXPECT_EQ(entry_line(), blank);
}

TEST(TypedRoughness, TheTextKeepsWithinItsField) {
    calc_run r;
    r.run(keys_script{kw::alt_e}.text("0.0012345678999"));
    // Of the 15 characters typed the first 10 are kept, filling columns 25 to 34; the rest are
    // dropped and do not replace the last one.
    EXPECT_STREQ(r.st.string, "0.00123456");
    EXPECT_EQ(calc_run::text(15, 25, 38), "0.00123456    ");
    calc_run del;
    // Backspace removes the 6, the last character kept, so the dropped ones were not stored out of
    // sight.
    del.run(keys_script{kw::alt_e}.text("0.0012345678999").key(kw::bksp));
    EXPECT_EQ(calc_run::text(15, 25, 38), "0.0012345     ");
    calc_run taken;
    taken.run(keys_script{kw::alt_e}.text("0.0012345678999").key(kw::enter));
    EXPECT_EQ(taken.st.epsi, 0.00123456);
    EXPECT_EQ(entry_line(), blank);
}

TEST(StatusLine, NoTailOfAnEarlierTextIsLeft) {
    // A typed roughness that leaves its line in place, then a material.
    calc_run mat;
    // The old text fills columns 5 to 31 and the new one only 5 to 27, so without clearing, "0200"
    // would remain in columns 28 to 31.
    mat.run(keys_script{kw::alt_e}.text("0.002").key(kw::enter).key(kw::alt_d));
    EXPECT_EQ(status_line(), at_column(5, "   Default  \xee = 0.00075"));
    // ... then the version, a prompt, a range message, the figure limit.
    const struct { keys_script then; std::string shown; } cases[] = {
        {{kw::alt_v}, at_column(10, "KARVO Version 1.2")},
        {{kw::f1}, at_column(7, "Enter flow rate in CFM")},
        {keys_script{}.text("9").key(kw::enter), at_column(10, "50 \xf3 CFM \xf3 200,000")},
        {keys_script{}.text("12345678"), at_column(6, "Too many figures entered")},
        {{kw::alt_r, kw::esc}, at_column(5, "  Roughness not modified")},
    };
    for (const auto& c : cases) {
        // Typing 0.002 leaves clear_status at 0, so the next key does not wipe the line first and
        // the new text has to clear it itself.
        keys_script k = keys_script{kw::alt_e}.text("0.002").key(kw::enter);
        for (std::uint16_t w : c.then.words) k.key(w);
        calc_run r;
        r.run(k);
        EXPECT_EQ(status_line(), c.shown);
    }
}

// The status texts the material keys leave give the library's roughness of
// that material (in ft, and in mm to the four decimals the text shows).
TEST(MaterialKeys, TheirTextsHoldTheLibrarysRoughness) {
    for (const duct_material_key& m : duct_material_keys) {
        const double epsi = karvo::duct_materials[m.material].epsi;
        const std::string ft = m.message, mm = m.message_mm;
        // The number starts two characters after the equals sign; stod stops at the first
        // character that cannot belong to it, such as the blank before "mm".
        EXPECT_DOUBLE_EQ(std::stod(ft.substr(ft.find("= ") + 2)), epsi) << ft;
        // 5e-5 is half a unit of the fourth decimal: 0.0001 ft is 0.03048 mm, which rounds to
        // 0.0305, off by 0.00002.
        EXPECT_NEAR(std::stod(mm.substr(mm.find("= ") + 2)), duct_roughness_from_ft(epsi, karvo::duct_units::si), 5e-5) << mm;
        EXPECT_EQ(mm.substr(mm.size() - 3), " mm") << mm;
    }
}
