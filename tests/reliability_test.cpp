// The real build/karvo in a terminal emulator: every way out gives the
// terminal back, stops and resizes are survived, a missing terminal is
// refused cleanly.
#include "calc_harness.hpp"
#include "terminal_screen.hpp"
#include "recorded_pane.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fstream>

#ifndef KARVO_PATH
#error KARVO_PATH must name the calculator
#endif

namespace {
// build/karvo in a pane that records its modes, status and pid.
struct karvo_run : recorded_pane {
    explicit karvo_run(int cols = 80, int rows = 25, const std::string& prefix = "", bool job_control = false)
        : recorded_pane(KARVO_PATH, cols, rows, prefix, job_control) {}
    bool ready() { return t.wait_for("6 x 32"); }
    bool matches(const keys_script& keys) {
        calc_run r;
        r.run(keys);
        pc_screen want = console_screen();
        return t.wait_until([&] { return screen_differences(parse_capture(t.screen(true)), want).empty(); });
    }
};
}  // namespace

TEST(Reliability, EverySignalThatEndsTheProgramGivesTheTerminalBack) {
    // The program hands each signal on to the handler it found, once the
    // terminal is back: by default that is death by the signal; in a
    // sanitized build the sanitizer takes the crash signals, reports and
    // exits with status 1.
#ifdef KARVO_SANITIZED
    constexpr bool sanitized = true;
#else
    constexpr bool sanitized = false;
#endif
    const struct { int sig; int status; } cases[] = {
        {SIGTERM, 128 + SIGTERM}, {SIGHUP, 128 + SIGHUP}, {SIGINT, 128 + SIGINT}, {SIGQUIT, 128 + SIGQUIT},
        {SIGSEGV, sanitized ? 1 : 128 + SIGSEGV}, {SIGABRT, 128 + SIGABRT}, {SIGBUS, sanitized ? 1 : 128 + SIGBUS},
        {SIGFPE, sanitized ? 1 : 128 + SIGFPE}, {SIGILL, 128 + SIGILL},
    };
    for (const auto& c : cases) {
        karvo_run k;
        ASSERT_TRUE(k.ready()) << c.sig;
        EXPECT_NE(k.modes_now(), k.modes_before()) << "not in raw mode";
        kill(k.pid(), c.sig);
        EXPECT_TRUE(k.t.wait_for("status=" + std::to_string(c.status))) << c.sig << "\n" << k.t.screen();
        EXPECT_TRUE(k.t.wait_for("modes-restored")) << c.sig;
        // Colours reset: what the shell prints after comes in the
        // terminal's default colours.
        shown_screen shown = parse_capture(k.t.screen(true));
        bool found = false;
        for (const auto& row : shown)
            if (row.size() > 7 && row[0].ch == U's' && row[6].ch == U'=') {
                found = true;
                EXPECT_EQ(row[0].fg, -1) << c.sig;
                EXPECT_EQ(row[0].bg, -1) << c.sig;
            }
        EXPECT_TRUE(found) << c.sig;
    }
}

TEST(Reliability, StopAndContinueUnderAJobControlShell) {
    karvo_run k(80, 25, "", true);
    ASSERT_TRUE(k.ready());
    k.t.keys("-l 20");  // in the middle of a value entry
    ASSERT_TRUE(k.t.wait_for(" 20  "));
    kill(k.pid(), SIGTSTP);
    EXPECT_TRUE(k.t.wait_until([&] { return !k.file("stopped").empty(); })) << "the shell saw no stop";
    EXPECT_EQ(k.file("stopped"), k.modes_before()) << "modes given back while stopped";
    std::ofstream(k.dir.path + "/go").put('\n');  // fg
    EXPECT_TRUE(k.t.wait_until([&] { return k.modes_now() != k.modes_before(); })) << "raw again after continue";
    // The whole screen drawn again, and the entry goes on where it was.
    EXPECT_TRUE(k.matches(keys_script{}.text("20")));
    k.t.keys("-l 00");
    k.t.keys("Enter");
    EXPECT_TRUE(k.matches(keys_script{}.text("2000").key(kw::enter))) << k.t.screen();
    k.t.keys("Escape");
    EXPECT_TRUE(k.t.wait_for("status=0"));
    EXPECT_TRUE(k.t.wait_for("modes-restored"));
}

TEST(Reliability, TooSmallATerminalShowsANoticeUntilItIsLargeEnough) {
    karvo_run k;
    ASSERT_TRUE(k.ready());
    k.t.keys("-l 2");  // in the middle of a value entry
    k.t.resize(60, 20);
    EXPECT_TRUE(k.t.wait_for("this terminal is 60x20")) << k.t.screen();
    EXPECT_TRUE(k.t.wait_for("KARVO needs 80x25"));
    k.t.keys("-l 999");  // not taken
    k.t.keys("Up");
    k.t.resize(80, 25);
    EXPECT_TRUE(k.matches(keys_script{}.text("2"))) << k.t.screen();
    k.t.keys("-l 000");
    k.t.keys("Enter");
    EXPECT_TRUE(k.matches(keys_script{}.text("2000").key(kw::enter))) << k.t.screen();
    // With the menu open too.
    k.t.keys("M-r");
    ASSERT_TRUE(k.t.wait_for("Duct Roughness (feet)"));
    k.t.resize(70, 25);
    EXPECT_TRUE(k.t.wait_for("this terminal is 70x25"));
    k.t.resize(80, 25);
    EXPECT_TRUE(k.matches(keys_script{}.text("2000").key(kw::enter).key(kw::alt_r))) << k.t.screen();
    k.t.keys("Down Enter");
    EXPECT_TRUE(k.t.wait_for("Lined Duct"));
}

TEST(Reliability, CtrlCWhileTooSmallEndsNormally) {
    karvo_run k(70, 20);
    ASSERT_TRUE(k.t.wait_for("this terminal is 70x20"));
    k.t.keys("-l 5");
    k.t.keys("C-c");
    EXPECT_TRUE(k.t.wait_for("status=0")) << k.t.screen();
    EXPECT_TRUE(k.t.wait_for("modes-restored"));
}

TEST(Reliability, KeysTypedAfterTheExitKeyDoNotReachTheShell) {
    tmux_session t(std::string(KARVO_PATH) + "; read -t 1 line; echo \"got[$line]\"; exec sleep 60");
    ASSERT_TRUE(t.wait_for("6 x 32"));
    t.keys("C-c abc Enter");
    EXPECT_TRUE(t.wait_for("got[]")) << t.screen();
}

TEST(Reliability, NoTerminalNoEscapes) {
    // Standard input and output not a terminal.
    std::string out = command_output(std::string(KARVO_PATH) + " </dev/null 2>&1; echo \"exit=$?\"");
    EXPECT_EQ(out.find('\x1b'), std::string::npos);
    EXPECT_NE(out.find("karvo: needs a terminal"), std::string::npos) << out;
    EXPECT_NE(out.find("exit=1"), std::string::npos) << out;
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 2) << out;  // one line, then ours
    // A dumb terminal: a marker on the screen stays, nothing is cleared.
    tmux_session t(std::string("echo marker; TERM=dumb ") + KARVO_PATH + "; echo \"exit=$?\"; exec sleep 60");
    ASSERT_TRUE(t.wait_for("exit=1")) << t.screen();
    EXPECT_EQ(t.row(1), "marker");
    EXPECT_NE(t.row(2).find("karvo: needs a terminal that understands ANSI escapes"), std::string::npos) << t.screen();
}
