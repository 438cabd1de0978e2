// build/karvo in a real terminal emulator: what the user sees, the exit,
// and the terminal left behind.
#include "calc_harness.hpp"
#include "terminal_screen.hpp"
#include "tmux_session.hpp"

#include <gtest/gtest.h>

#ifndef KARVO_PATH
#error KARVO_PATH must name the calculator
#endif

namespace {
// The calculator started from a shell that records the terminal's modes
// before and after, and the exit status.
std::string wrapped(const std::string& extra = "") {
    return "stty -g > /tmp/karvo-before.$$; " + extra + KARVO_PATH +
           "; echo status=$?; stty -g > /tmp/karvo-after.$$; "
           "cmp -s /tmp/karvo-before.$$ /tmp/karvo-after.$$ && echo modes-restored; "
           "rm -f /tmp/karvo-before.$$ /tmp/karvo-after.$$; exec sleep 60";
}

// The headless screen after the same keys.
pc_screen headless_after(const keys_script& keys) {
    calc_run r;
    r.run(keys);
    return console_screen();
}
}  // namespace

TEST(KarvoInATerminal, StartUpScreenIsTheHeadlessOneCellForCell) {
    tmux_session t(wrapped());
    ASSERT_TRUE(t.wait_for("Rectangular"));
    ASSERT_TRUE(t.wait_for("6 x 32"));
    pc_screen want = headless_after({});
    std::string diff = screen_differences(parse_capture(t.screen(true)), want);
    EXPECT_EQ(diff, "") << t.screen();
    EXPECT_EQ(t.cursor(), "30,5");  // column 31 of row 6: behind the marker of the flow cell
}

TEST(KarvoInATerminal, ASessionAndEachExitKey) {
    const char* exit_keys[] = {"Escape", "C-c", "C-z", "M-q", "M-x"};
    for (const char* exit_key : exit_keys) {
        tmux_session t(wrapped());
        ASSERT_TRUE(t.wait_for("6 x 32")) << exit_key;
        // A flow, a move, a velocity.
        t.keys("-l 2000");
        t.keys("Enter");
        ASSERT_TRUE(t.wait_for("16 x 17")) << exit_key;
        t.keys("Down Down");
        t.keys("-l 1500");
        t.keys("Enter");
        ASSERT_TRUE(t.wait_for("1500")) << exit_key;
        keys_script same = keys_script{}.text("2000").key(kw::enter).key(kw::down).key(kw::down).text("1500").key(kw::enter);
        pc_screen want = headless_after(same);
        std::string diff = screen_differences(parse_capture(t.screen(true)), want);
        EXPECT_EQ(diff, "") << exit_key << "\n" << t.screen();
        t.keys(exit_key);
        ASSERT_TRUE(t.wait_for("status=0")) << exit_key << "\n" << t.screen();
        EXPECT_TRUE(t.wait_for("modes-restored")) << exit_key;
        EXPECT_EQ(t.row(16), "status=0") << exit_key;  // the shell goes on from row 16
        EXPECT_EQ(t.row(25), "") << exit_key;          // the title line erased
        EXPECT_NE(t.row(6).find("2000"), std::string::npos) << exit_key;  // the results stay
    }
}

TEST(KarvoInATerminal, MaterialMenuMovedAndChosen) {
    tmux_session t(wrapped());
    ASSERT_TRUE(t.wait_for("6 x 32"));
    t.keys("M-r");
    ASSERT_TRUE(t.wait_for("Duct Roughness (feet)"));
    EXPECT_NE(t.row(11).find("█    Duct Roughness (feet)    █"), std::string::npos) << t.screen();
    t.keys("Right Right NPage");
    pc_screen open = headless_after({kw::alt_r, kw::right, kw::right, kw::pgdn});
    EXPECT_TRUE(t.wait_until([&] { return screen_differences(parse_capture(t.screen(true)), open).empty(); }))
        << screen_differences(parse_capture(t.screen(true)), open) << t.screen();
    t.keys("Down Down Enter");
    ASSERT_TRUE(t.wait_for("Flex (extended)  ε = 0.0100"));
    pc_screen chosen = headless_after({kw::alt_r, kw::right, kw::right, kw::pgdn, kw::down, kw::down, kw::enter});
    EXPECT_TRUE(t.wait_until([&] { return screen_differences(parse_capture(t.screen(true)), chosen).empty(); }))
        << screen_differences(parse_capture(t.screen(true)), chosen) << t.screen();
    EXPECT_NE(t.row(7).find("Diameter           15.3 █"), std::string::npos) << t.screen();  // the flex duct
}
