// build/karvo in a real terminal emulator: what the user sees, the exit,
// and the terminal left behind.
#include "calc_harness.hpp"
#include "terminal_screen.hpp"
#include "recorded_pane.hpp"

#include <gtest/gtest.h>

#ifndef KARVO_PATH
#error KARVO_PATH must name the calculator
#endif

namespace {
}  // namespace

TEST(KarvoInATerminal, StartUpScreenIsTheHeadlessOneCellForCell) {
    recorded_pane p(KARVO_PATH);
    tmux_session& t = p.t;
    ASSERT_TRUE(t.wait_for("Rectangular"));
    // The rectangle list has to be drawn too before the capture, or a half-painted screen would be
    // compared. 6 x 32 is its row for the 13.9 in start-up duct.
    ASSERT_TRUE(t.wait_for("6 x 32"));
    pc_screen want = headless_after({});
    std::string diff = screen_differences(parse_capture(t.screen(true)), want);
    EXPECT_EQ(diff, "") << t.screen();
    EXPECT_EQ(t.cursor(), "30,5");  // column 31 of row 6: behind the marker of the flow cell
}

// The metric modes from the command line, the same as the headless ones.
TEST(KarvoInATerminal, MetricStartUpScreens) {
    // The metric modes start from round flows of their own, 500 and 1800, not from 1000 CFM
    // converted, which would be about 472 L/s or 1699 m3/h.
    const struct { const char* args; karvo::duct_units units; const char* flow; } modes[] = {
        {" --si", karvo::duct_units::si, "500"}, {" --units si-m3h", karvo::duct_units::si_m3h, "1800"}, {" --units ip", karvo::duct_units::ip, "1000"}};
    for (const auto& m : modes) {
        recorded_pane p(KARVO_PATH + std::string(m.args));
        tmux_session& t = p.t;
        ASSERT_TRUE(t.wait_for("Rectangular")) << m.args;
        ASSERT_TRUE(t.wait_for(m.flow)) << m.args;
        std::string diff = screen_differences(parse_capture(t.screen(true)), headless_after({}, m.units));
        EXPECT_EQ(diff, "") << m.args << "\n" << t.screen();
    }
}

TEST(KarvoInATerminal, ASessionAndEachExitKey) {
    const char* exit_keys[] = {"Escape", "C-c", "C-z", "M-q", "M-x"};
    for (const char* exit_key : exit_keys) {
        // Each key ends the program, so each one gets a fresh calculator and the same session
        // before it.
        recorded_pane p(KARVO_PATH);
    tmux_session& t = p.t;
        ASSERT_TRUE(t.wait_for("6 x 32")) << exit_key;
        // A flow, a move, a velocity.
        t.keys("-l 2000");
        t.keys("Enter");
        // Waiting for the new flow's rectangle shows that Enter has been acted on before the
        // cursor moves on.
        ASSERT_TRUE(t.wait_for("16 x 17")) << exit_key;
        // Two rows down from flow, past diameter, is velocity.
        t.keys("Down Down");
        t.keys("-l 1500");
        t.keys("Enter");
        ASSERT_TRUE(t.wait_for("1500")) << exit_key;
        // The same keystrokes as PC key words, for the headless calculator to replay from its own
        // start.
        keys_script same = keys_script{}.text("2000").key(kw::enter).key(kw::down).key(kw::down).text("1500").key(kw::enter);
        pc_screen want = headless_after(same);
        std::string diff = screen_differences(parse_capture(t.screen(true)), want);
        EXPECT_EQ(diff, "") << exit_key << "\n" << t.screen();
        t.keys(exit_key);
        ASSERT_TRUE(t.wait_for("status=0")) << exit_key << "\n" << t.screen();
        EXPECT_TRUE(t.wait_for("modes-restored")) << exit_key;
        EXPECT_EQ(t.row(16), "status=0") << exit_key;  // the shell goes on from row 16
        EXPECT_EQ(t.row(25), "") << exit_key;          // the title line erased
        // row() counts from one, so this is the flow row, the one cursor() numbers 5.
        EXPECT_NE(t.row(6).find("2000"), std::string::npos) << exit_key;  // the results stay
    }
}

TEST(KarvoInATerminal, MaterialMenuMovedAndChosen) {
    recorded_pane p(KARVO_PATH);
    tmux_session& t = p.t;
    ASSERT_TRUE(t.wait_for("6 x 32"));
    t.keys("M-r");
    ASSERT_TRUE(t.wait_for("Duct Roughness (feet)"));
    EXPECT_NE(t.row(11).find("█    Duct Roughness (feet)    █"), std::string::npos) << t.screen();
    t.keys("Right Right NPage");
    pc_screen open = headless_after({kw::alt_r, kw::right, kw::right, kw::pgdn});
    // Moving in the menu brings no new text to wait for, so the whole screen is compared again and
    // again until it matches or the wait runs out.
    EXPECT_TRUE(t.wait_until([&] { return screen_differences(parse_capture(t.screen(true)), open).empty(); }))
        << screen_differences(parse_capture(t.screen(true)), open) << t.screen();
    t.keys("Down Down Enter");
    ASSERT_TRUE(t.wait_for("Flex (extended)  ε = 0.0100"));
    // The headless run begins at the start-up screen, so it needs the whole key sequence again,
    // not just the last three.
    pc_screen chosen = headless_after({kw::alt_r, kw::right, kw::right, kw::pgdn, kw::down, kw::down, kw::enter});
    EXPECT_TRUE(t.wait_until([&] { return screen_differences(parse_capture(t.screen(true)), chosen).empty(); }))
        << screen_differences(parse_capture(t.screen(true)), chosen) << t.screen();
    // Flow and friction rate are still the start-up ones; the rougher wall alone takes the
    // diameter from 13.9 to 15.3.
    EXPECT_NE(t.row(7).find("Diameter           15.3 █"), std::string::npos) << t.screen();  // the flex duct
}
