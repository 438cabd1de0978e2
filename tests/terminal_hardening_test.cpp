// build/karvo on a pseudo-terminal of the test's own: terminals that stop
// reading, non-blocking terminals, signals of every kind, inherited
// dispositions, a session the program leads, a key wait that fails.
#include "pty_session.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>

#ifndef KARVO_PATH
#error KARVO_PATH must name the calculator
#endif

namespace {
using namespace std::chrono_literals;

// The start-up screen has been written whole: its last panel row.
bool ready(pty_session& p) { return p.read_until("6 x 32"); }

// The terminal stops reading, and the program is given something to
// show: a new value typed into the flow cell.
void block_output(pty_session& p) {
    p.stop_reading();
    p.type("2000\r");
    for (int waited = 0; !p.waiting_to_write() && waited < 10000; waited += 5) std::this_thread::sleep_for(5ms);
}

bool killed_by(const std::optional<int>& status, int sig) {
    return status && WIFSIGNALED(*status) && WTERMSIG(*status) == sig;
}
bool exited_with(const std::optional<int>& status, int code) {
    return status && WIFEXITED(*status) && WEXITSTATUS(*status) == code;
}

const char* const xterm_alt_keys_back = "\x1b[?1036;1039r";
}  // namespace

TEST(TerminalHardening, ANonBlockingTerminalThatStopsReadingCostsNoCpu) {
    pty_options o;
    o.nonblocking = true;
    pty_session p(KARVO_PATH, o);
    ASSERT_TRUE(ready(p));
    block_output(p);
    double before = p.cpu_seconds();
    std::this_thread::sleep_for(1000ms);
    double spent = p.cpu_seconds() - before;
    EXPECT_LT(spent, 0.1) << "CPU seconds in one second of waiting for the terminal";
    // Read again, the terminal gets every byte and the program goes on.
    p.resume_reading();
    p.read_until_quiet();
    p.type("\x1b");
    EXPECT_TRUE(exited_with(p.wait_exit(3000), 0));
    EXPECT_TRUE(p.modes_restored());
}

TEST(TerminalHardening, AResizeStormWhileOutputIsBlockedRedrawsOnce) {
    pty_session p(KARVO_PATH);
    ASSERT_TRUE(ready(p));
    block_output(p);
    // Paced, so that each is its own signal rather than merged with the
    // last in the kernel.
    for (int i = 0; i < 800; ++i) {
        p.resize(80 + i % 2, 25);
        p.signal(SIGWINCH);
        std::this_thread::sleep_for(500us);
    }
    std::this_thread::sleep_for(200ms);
    p.resume_reading();
    std::string after = p.read_until_quiet(500);
    // Every full redraw starts by clearing the terminal.
    EXPECT_LE(occurrences(after, "\x1b[2J"), 2)
        << occurrences(after, "\x1b[2J") << " redraws, " << after.size() << " bytes after the storm";
    p.type("\x1b");
    EXPECT_TRUE(exited_with(p.wait_exit(3000), 0));
}

TEST(TerminalHardening, SignalsEndTheProgramWithinASecondEvenWhenItsOutputIsBlocked) {
    for (int sig : {SIGTERM, SIGHUP, SIGINT}) {
        pty_session p(KARVO_PATH);
        ASSERT_TRUE(ready(p)) << sig;
        block_output(p);
        p.signal(sig);
        EXPECT_TRUE(killed_by(p.wait_exit(1000, false), sig)) << strsignal(sig);
        EXPECT_TRUE(p.modes_restored()) << strsignal(sig);
    }
}

TEST(TerminalHardening, EverySignalThatEndsAProcessGivesTheTerminalBackFirst) {
    std::vector<int> sigs = {SIGPIPE, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ,
                             SIGSYS,  SIGIO,   SIGPWR,  SIGSTKFLT, SIGTRAP, SIGRTMIN, SIGRTMIN + 7, SIGRTMAX};
    for (int sig : sigs) {
        pty_session p(KARVO_PATH);
        ASSERT_TRUE(ready(p)) << sig;
        ASSERT_TRUE(p.raw()) << sig;
        p.signal(sig);
        EXPECT_TRUE(killed_by(p.wait_exit(2000), sig)) << sig << " " << strsignal(sig);
        EXPECT_TRUE(p.modes_restored()) << strsignal(sig);
        EXPECT_NE(p.output().find(xterm_alt_keys_back), std::string::npos) << strsignal(sig);
    }
}

TEST(TerminalHardening, SignalsTheParentLeftIgnoredStayIgnored) {
    pty_options o;
    o.ignored = {SIGINT, SIGHUP, SIGUSR1};
    pty_session p(KARVO_PATH, o);
    ASSERT_TRUE(ready(p));
    for (int sig : {SIGINT, SIGHUP, SIGUSR1}) p.signal(sig);
    EXPECT_FALSE(p.wait_exit(300)) << "ended by a signal it was told to ignore";
    EXPECT_TRUE(p.raw());
    p.signal(SIGTERM);  // one that was not ignored
    EXPECT_TRUE(killed_by(p.wait_exit(2000), SIGTERM));
    EXPECT_TRUE(p.modes_restored());
}

// The program leads its own session here, as under ssh -t or a terminal's
// -e: nobody can continue it, so the kernel discards a stop.
TEST(TerminalHardening, AStopThatDoesNotHappenLeavesTheProgramRaw) {
    pty_session p(KARVO_PATH);
    ASSERT_TRUE(ready(p));
    const int clears = occurrences(p.output(), "\x1b[2J");
    p.signal(SIGTSTP);
    // Still working: the screen is drawn again, raw, and Esc ends it.
    for (int waited = 0; occurrences(p.output(), "\x1b[2J") == clears && waited < 5000; waited += 10) p.read_for(10);
    EXPECT_GT(occurrences(p.output(), "\x1b[2J"), clears) << "not drawn again";
    EXPECT_TRUE(p.raw()) << "left in cooked mode";
    p.type("\x1b");
    EXPECT_TRUE(exited_with(p.wait_exit(3000), 0));
    EXPECT_TRUE(p.modes_restored());
}

TEST(TerminalHardening, WithoutAWakePipeResizesAndSignalsStillWork) {
#ifdef KARVO_SANITIZED
    GTEST_SKIP() << "the sanitizer runtime itself needs pipes to check memory";
#endif
    // Standard input, output and error, the second description of the
    // terminal, and nothing more: no pipe can be made.
    pty_options o;
    o.max_files = 4;
    pty_session p(KARVO_PATH, o);
    ASSERT_TRUE(ready(p));
    p.resize(60, 20);
    EXPECT_TRUE(p.read_until("this terminal is 60x20"));
    p.resize(80, 25);
    EXPECT_TRUE(p.read_until("6 x 32", 3000));
    p.signal(SIGTERM);
    EXPECT_TRUE(killed_by(p.wait_exit(2000), SIGTERM));
    EXPECT_TRUE(p.modes_restored());
}

TEST(TerminalHardening, AKeyWaitOnAClosedTerminalEndsCleanly) {
    if (std::system("command -v gdb >/dev/null") != 0) GTEST_FAIL() << "gdb is needed to close the program's input";
    pty_session p(KARVO_PATH);
    ASSERT_TRUE(ready(p));
    // Close the program's standard input under its key wait.
    std::string gdb = "gdb -q -batch -p " + std::to_string(p.pid()) +
                      " -ex 'call (int)close(0)' -ex detach >/dev/null 2>&1";
    ASSERT_EQ(std::system(gdb.c_str()), 0);
    EXPECT_TRUE(exited_with(p.wait_exit(2000), 1));
    EXPECT_TRUE(p.modes_restored());
}
