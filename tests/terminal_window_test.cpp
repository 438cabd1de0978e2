// build/karvo in the windows users open it in (small ones, a tmux pane of
// 80 x 23) and fed the keys their terminals send with Alt and control
// keys, 8-bit bytes and the kitty keyboard protocol; and, on a terminal
// of our own, stops and signals while it does not read. Each ends on the
// headless screen of the keys it should mean.
#include "calc_harness.hpp"
#include "console/terminal/key_decoder.hpp"
#include "pty_session.hpp"
#include "recorded_pane.hpp"
#include "screen_match.hpp"
#include "terminal_screen.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <fstream>

#ifndef KARVO_PATH
#error KARVO_PATH must name the calculator
#endif

namespace {

struct karvo_pane : recorded_pane {
    explicit karvo_pane(int cols = 80, int rows = 25, const std::string& prefix = "")
        : recorded_pane(KARVO_PATH, cols, rows, prefix) {}
};

// The dispositions an interactive shell gives the jobs it starts.
const std::string jobs_defaults = "env --default-signal=SIGTTIN,SIGTTOU,SIGTSTP";

const char* const exit_notice = "Enlarge it, or press Esc, Ctrl-C, Ctrl-Z, Alt-Q or Alt-X to quit.";
}  // namespace

TEST(TerminalWindow, StartedTooSmallTheScreenIsDrawnWhenEnlargedWithoutAKey) {
    // kitty's default window, a small window, tmux in an 80 x 24 terminal.
    for (auto [cols, rows] : {std::pair{71, 20}, {80, 20}, {80, 22}}) {
        karvo_pane k(cols, rows);
        ASSERT_TRUE(k.t.wait_for(exit_notice)) << k.t.screen();
        k.t.resize(80, 25);
        EXPECT_TRUE(shows(k.t, headless_after({}))) << cols << "x" << rows << "\n" << why(k.t, headless_after({}));
        // No key was taken meanwhile: a digit now starts an entry.
        k.t.keys("-l 2000");
        k.t.keys("Enter");
        EXPECT_TRUE(shows(k.t, headless_after(keys_script{}.text("2000").key(kw::enter))));
    }
}

TEST(TerminalWindow, A80x23PaneShowsTheScreenWithoutItsLastTwoRows) {
    karvo_pane k(80, 23);
    ASSERT_TRUE(k.t.wait_for("6 x 32")) << k.t.screen();
    EXPECT_EQ(k.t.screen().find("needs"), std::string::npos);
    EXPECT_TRUE(shows(k.t, headless_after({}), 23)) << why(k.t, headless_after({}), 23);
    k.t.keys("-l 2000");
    k.t.keys("Enter");
    pc_screen entered = headless_after(keys_script{}.text("2000").key(kw::enter));
    EXPECT_TRUE(shows(k.t, entered, 23)) << why(k.t, entered, 23);
    k.t.keys("Escape");
    EXPECT_TRUE(k.t.wait_for("status=0"));
}

TEST(TerminalWindow, EveryExitKeyLeavesFromTheNotice) {
    for (const char* key : {"Escape", "C-c", "C-z", "M-q", "M-x", "M-Q"}) {
        karvo_pane k(80, 22);
        ASSERT_TRUE(k.t.wait_for("this terminal is 80x22")) << k.t.screen();
        EXPECT_TRUE(k.t.wait_for(exit_notice)) << k.t.screen();
        k.t.keys("Up");  // not an exit key: nothing
        k.t.keys(key);
        EXPECT_TRUE(k.t.wait_for("status=0")) << key << "\n" << k.t.screen();
        EXPECT_TRUE(k.t.wait_for("modes-restored")) << key;
    }
}

TEST(TerminalWindow, AltWithControlKeysAndOtherTerminalsKeysDoNotQuit) {
    // Each is sent after a flow entry, then 5 Enter: the program must still
    // run, and show what the headless calculator shows for the same keys.
    const struct { const char* name; std::string bytes; keys_script keys; } cases[] = {
        {"Alt-Tab", "\x1b\t", {}},
        {"Alt-Esc", "\x1b\x1b", {}},
        {"Ctrl-Alt-P", "\x1b\x10", {}},
        {"Alt-Enter", "\x1b\r", {}},
        {"Alt-Down of urxvt and PuTTY", "\x1b\x1b[B", {}},
        {"8-bit CSI B", "\x9b" "B", {}},
        {"8-bit SS3 P", "\x8f" "P", {}},
        {"8-bit OSC then digits", "\x9d" "11", keys_script{}.text("11")},
        {"overlong UTF-8 then 9B 42", "\xc0\x9b" "B", {}},
        {"kitty Alt-q release", "\x1b[113;3:3u", {}},
        {"kitty Esc repeat", "\x1b[27;1:2u", {}},
        {"rxvt Shift-End", "\x1b[8$", {kw::end}},
        {"rxvt Shift-Home", "\x1b[7$", {kw::home}},
    };
    for (const auto& c : cases) {
        karvo_pane k;
        ASSERT_TRUE(k.t.wait_for("6 x 32"));
        k.t.bytes(hex("2000\r"));
        ASSERT_TRUE(k.t.wait_for("2000"));
        k.t.bytes(hex(c.bytes));
        k.t.bytes(hex("5\r"));
        keys_script want = keys_script{}.text("2000").key(kw::enter);
        for (std::uint16_t w : c.keys.words) want.key(w);
        want.text("5").key(kw::enter);
        const pc_screen screen = headless_after(want);
        EXPECT_TRUE(shows(k.t, screen)) << c.name << "\n" << why(k.t, screen);
        EXPECT_EQ(k.t.screen().find("status="), std::string::npos) << c.name;
    }
}

TEST(TerminalWindow, TheKittyKeyboardProtocolsExitKeysLeave) {
    // Left on by an earlier program: Esc, Ctrl-C and Alt-q arrive as CSI u.
    for (const char* bytes : {"\x1b[27u", "\x1b[99;5u", "\x1b[113;3u", "\x1b[27;1:1u"}) {
        karvo_pane k;
        ASSERT_TRUE(k.t.wait_for("6 x 32"));
        k.t.bytes(hex("\x1b[50u\x1b[48u\x1b[48u\x1b[48u\x1b[13u"));  // 2000 Enter
        EXPECT_TRUE(shows(k.t, headless_after(keys_script{}.text("2000").key(kw::enter))));
        k.t.bytes(hex(bytes));
        EXPECT_TRUE(k.t.wait_for("status=0")) << testing::PrintToString(std::string(bytes)) << k.t.screen();
    }
}

TEST(TerminalWindow, AStopKeepsTheKeysTypedAheadAndALineFeedIsEnter) {
    // Five refusals keep the program busy with their tones for about half
    // a second; an entry typed meanwhile waits unread in the terminal when
    // the shell's stop comes, and is read when the program goes on. (The
    // program leads its session here, so the kernel discards the stop
    // itself; the handler gives the terminal back and takes it again all
    // the same.)
    pty_session s(KARVO_PATH);
    ASSERT_TRUE(s.started());
    ASSERT_TRUE(s.read_until("6 x 32"));
    s.type("5\r5\r5\r5\r5\r");
    ASSERT_TRUE(s.read_until("CFM"));  // the first refusal
    s.type("2000\r");
    s.signal(SIGTSTP);
    EXPECT_TRUE(s.read_until("7 x 48")) << "the entry typed ahead was lost";  // 2000 CFM's last rectangle
    ASSERT_TRUE(wait_until_raw(s));
    // A line feed alone, as a terminal in the shell's modes sends Enter.
    s.type("3000\n");
    EXPECT_TRUE(s.read_until("9 x 48")) << "a line feed is Enter";  // 3000 CFM's
    s.type("\x1b");
    ASSERT_TRUE(s.wait_exit(5000));
}

TEST(TerminalWindow, SignalsWhileTheTerminalIsNotReadingStillRestoreIt) {
    for (int sig : {SIGTERM, SIGHUP}) {
        pty_session s(KARVO_PATH);
        ASSERT_TRUE(s.started());
        ASSERT_TRUE(s.read_until("6 x 32"));
        s.read_until_quiet(100);
        s.stop_reading();
        s.type("\x1b[B");  // a highlight move to write, which now waits
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        s.signal(sig);
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        s.resume_reading();
        const std::optional<int> status = s.wait_exit(3000);
        ASSERT_TRUE(status) << sig;
        EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == sig);
        // The restore arrived whole, at the very end: xterm's Alt-key modes
        // back, the colours reset, the cursor shown on the exit row.
        const std::string tail = "\x1b[?1036;1039r\x1b[0m\x1b[?25h\x1b[16;1H";
        EXPECT_EQ(s.output().substr(s.output().size() - std::min(s.output().size(), tail.size())), tail) << sig;
        EXPECT_TRUE(s.modes_restored());
    }
}

TEST(TerminalWindow, TtinAndTtouStopTheProgramWithTheTerminalGivenBack) {
    for (int sig : {SIGTTIN, SIGTTOU}) {
        // (The pane's shell leaves them ignored for its jobs; an interactive
        // shell gives its jobs their defaults.)
        recorded_pane k(KARVO_PATH, 80, 25, jobs_defaults, true);
        ASSERT_TRUE(k.t.wait_for("6 x 32"));
        kill(k.pid(), sig);
        EXPECT_TRUE(k.t.wait_until([&] { return !k.file("stopped").empty(); })) << "the shell saw no stop " << sig;
        EXPECT_EQ(k.file("stopped"), k.modes_before()) << "modes given back while stopped by " << sig;
        std::ofstream(k.dir.path + "/go").put('\n');  // fg
        EXPECT_TRUE(k.t.wait_until([&] { return k.modes_now() != k.modes_before(); })) << "raw again after " << sig;
        EXPECT_TRUE(shows(k.t, headless_after({}))) << why(k.t, headless_after({}));
        k.t.keys("Escape");
        EXPECT_TRUE(k.t.wait_for("status=0"));
        EXPECT_TRUE(k.t.wait_for("modes-restored"));
    }
}

TEST(TerminalWindow, InTheBackgroundAStopLeavesTheShellsModesAlone) {
    // Sent SIGTTOU while it is not the terminal's foreground job (as when
    // it writes from the background), the program stops without setting
    // the terminal's modes, and goes on raw only when brought back.
    recorded_pane k(KARVO_PATH, 80, 25, jobs_defaults, true);
    ASSERT_TRUE(k.t.wait_for("6 x 32"));
    const pid_t pid = k.pid();
    kill(pid, SIGTSTP);
    ASSERT_TRUE(k.t.wait_until([&] { return !k.file("stopped").empty(); }));
    const std::string shells = k.modes_now();
    kill(pid, SIGCONT);  // going on in the background, behind the shell's back
    kill(pid, SIGTTOU);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(k.modes_now(), shells) << "a program in the background changed the modes";
    std::ofstream(k.dir.path + "/go").put('\n');  // fg
    EXPECT_TRUE(k.t.wait_until([&] { return k.modes_now() != k.modes_before(); }));
    k.t.keys("Escape");
    EXPECT_TRUE(k.t.wait_for("status=0"));
    EXPECT_TRUE(k.t.wait_for("modes-restored"));
}

TEST(TerminalWindow, XtermsAltKeyModesAreAskedOfXtermAlone) {
    const struct { const char* term; bool asked; } cases[] = {
        {"xterm", true}, {"xterm-256color", true}, {"xterm-color", true}, {"xterm-16color", true},
        {"st-256color", false}, {"xterm-kitty", false}, {"tmux-256color", false}, {"screen", false},
        {"rxvt-unicode-256color", false}, {"alacritty", false},
    };
    for (const auto& c : cases) {
        pty_options o;
        o.term = c.term;
        pty_session s(KARVO_PATH, o);
        ASSERT_TRUE(s.read_until("6 x 32")) << c.term;
        s.type("\x1b");
        ASSERT_TRUE(s.wait_exit(5000));
        EXPECT_EQ(s.output().find("\x1b[?1036;1039") != std::string::npos, c.asked) << c.term;
    }
}

TEST(TerminalWindow, XtermsModesAreSavedOnceAcrossStops) {
    // Two stops (discarded by the kernel here, handled all the same).
    pty_session s(KARVO_PATH);
    ASSERT_TRUE(s.read_until("6 x 32"));
    for (int i = 0; i < 2; ++i) {
        const int sets = occurrences(s.output(), "\x1b[?1036;1039h");
        s.signal(SIGTSTP);
        for (int waited = 0; occurrences(s.output(), "\x1b[?1036;1039h") == sets && waited < 5000; waited += 10)
            s.read_for(10);
    }
    s.type("\x1b");
    ASSERT_TRUE(s.wait_exit(5000));
    EXPECT_EQ(occurrences(s.output(), "\x1b[?1036;1039s"), 1);  // saved once
    EXPECT_EQ(occurrences(s.output(), "\x1b[?1036;1039h"), 3);  // set at the start and after each stop
    EXPECT_EQ(occurrences(s.output(), "\x1b[?1036;1039r"), 3);  // given back at each stop and at the end
}

TEST(TerminalWindow, TheVgaPaletteIsTheSameScreenInTheComputersOwnColours) {
    const struct { const char* how; std::vector<std::string> args; bool vga; } cases[] = {
        {"default", {}, false}, {"--palette vga", {"--palette", "vga"}, true}, {"KARVO_PALETTE", {}, true},
    };
    for (const auto& c : cases) {
        pty_options o;
        o.args = c.args;
        if (std::string(c.how) == "KARVO_PALETTE") o.env = {{"KARVO_PALETTE", "vga"}};
        pty_session s(KARVO_PATH, o);
        ASSERT_TRUE(s.read_until("6 x 32")) << c.how;
        const std::string first = s.read_until_quiet(100);
        // The table's yellow on blue: bright yellow 14 is FFFF55, blue 1 is 0000AA.
        EXPECT_EQ(s.output().find("38;2;255;255;85") != std::string::npos, c.vga) << c.how;
        EXPECT_EQ(s.output().find("48;2;0;0;170") != std::string::npos, c.vga) << c.how;
        EXPECT_EQ(s.output().find("\x1b[93") != std::string::npos, !c.vga) << c.how;
        // Only what changes is sent: a highlight move is a few cells.
        s.type("\x1b[B");
        const std::string down = s.read_until_quiet(200);
        EXPECT_LT(down.size(), 240u) << c.how;
        s.type("\x1b");
        ASSERT_TRUE(s.wait_exit(5000));
    }
}
