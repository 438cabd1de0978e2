// build/karvo in a real terminal emulator, fed what real terminals and
// users send: bursts that arrive while the program is busy, characters
// outside ASCII, terminal strings, keys typed ahead; and an 80 x 24
// terminal. Each ends on the headless screen of the keys it should mean.
#include "calc_harness.hpp"
#include "console/terminal/key_decoder.hpp"
#include "console/terminal/terminal_backend.hpp"
#include "screen_match.hpp"
#include "terminal_screen.hpp"
#include "recorded_pane.hpp"

#include <gtest/gtest.h>

#include <regex>

#include <csignal>
#include <cstdio>

#ifndef KARVO_PATH
#error KARVO_PATH must name the calculator
#endif

namespace {
// The keys the bytes stand for, as the decoder reads them with time
// enough between them.
keys_script decoded(const std::string& bytes) {
    key_decoder d;
    d.feed(bytes);
    d.elapse(key_decoder::string_timeout_ms);
    keys_script k;
    while (d.has_word()) k.key(d.pop_word());
    return k;
}

// The calculator in a pane that records its status and pid.
struct karvo_pane : recorded_pane {
    explicit karvo_pane(const std::string& prefix = "", int cols = 80, int rows = 25)
        : recorded_pane(KARVO_PATH, cols, rows, prefix) {}
};

std::string letters(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += static_cast<char>('a' + i % 26);
    return s;
}
}  // namespace

// A refusal keeps the program busy for its 90 ms tone while the rest of
// the burst waits unread; the program reads a chunk at a time, so the ESC
// of the arrow is the last byte of one read and "[B" the next (or ESC [
// and B).
TEST(TerminalInput, AnArrowSplitAcrossReadsOfABusyProgramIsStillAnArrow) {
    const int chunk = static_cast<int>(terminal_backend::read_chunk);
    for (int n : {chunk - 3, chunk - 4}) {
        karvo_pane k;
        ASSERT_TRUE(k.t.wait_for("6 x 32"));
        std::string burst = "5\r" + letters(n) + "\x1b[B";
        k.t.bytes(hex(burst));
        pc_screen want = headless_after(decoded(burst));
        EXPECT_TRUE(shows(k.t, want)) << n << " letters\n" << why(k.t, want);
        EXPECT_FALSE(k.t.dead()) << n;
    }
}

TEST(TerminalInput, AFloodOfEntriesRefusalsAndArrowsEndsOnTheHeadlessScreen) {
    const char* values[] = {"5", "2000", "12", "800", "0.2", "300", "150000", "0.001", "12345678", "3", "65", "1.5"};
    const char* arrows[] = {"", "\x1b[B", "\x1b[A", "\x1bOB", "\x1b[5~", "\x1b[H", "", "\x1b[F"};
    std::string flood;
    for (int i = 0; i < 200; ++i) flood += std::string(arrows[(i * 7) % 8]) + values[(i * 5) % 12] + "\r";
    karvo_pane k;
    ASSERT_TRUE(k.t.wait_for("6 x 32"));
    k.t.bytes(hex(flood));
    pc_screen want = headless_after(decoded(flood));
    EXPECT_TRUE(shows(k.t, want, screen_rows, 30000)) << why(k.t, want);
    EXPECT_FALSE(k.t.dead());
}

TEST(TerminalInput, CharactersOutsideAsciiAndTerminalStringsChangeNothing) {
    const std::string noise[] = {
        "\xc3\x89",          "\xc2\xa1",        "\xc3\xb4", "\xc3\xad", "\xc2\xbb", "\xe2\x95\x9a",  // É ¡ ô í » ╚
        "\x1b]0;title\x07",  "\x1bP1$r0m\x1b\\", "\x1b_Gi=1\x1b\\", "\x1b^pm\x1b\\", "\x1bXsos\x1b\\",
        "\x1b]2;st\x9c",     "\x1b[" + std::string(70, '7') + "~", "\x1b[M !!"};
    std::string all;
    for (const std::string& s : noise) all += s;
    karvo_pane k;
    ASSERT_TRUE(k.t.wait_for("6 x 32"));
    k.t.bytes(hex(all));
    k.t.keys("-l 2000");
    k.t.keys("Enter");
    pc_screen want = headless_after(keys_script{}.text("2000").key(kw::enter));
    EXPECT_TRUE(shows(k.t, want)) << why(k.t, want);
    EXPECT_FALSE(k.t.dead());
}

TEST(TerminalInput, KeysTypedBeforeTheProgramStartsAreKept) {
    karvo_pane k("sleep 0.5; ");
    k.t.keys("-l 2000");
    k.t.keys("Enter");
    pc_screen want = headless_after(keys_script{}.text("2000").key(kw::enter));
    EXPECT_TRUE(shows(k.t, want)) << why(k.t, want);
}

TEST(TerminalInput, AContinueWithoutAStopKeepsTheKeysWaiting) {
    karvo_pane k;
    ASSERT_TRUE(k.t.wait_for("6 x 32"));
    // Five refusals keep the program busy for about half a second; the
    // entry typed meanwhile waits in the terminal when the SIGCONT comes.
    k.t.bytes(hex("5\r5\r5\r5\r5\r"));
    ASSERT_TRUE(k.t.wait_for("CFM"));
    k.t.keys("-l 2000");
    k.t.keys("Enter");
    kill(k.pid(), SIGCONT);
    pc_screen want = headless_after(keys_script{}.text("5").key(kw::enter).text("5").key(kw::enter).text("5")
                                        .key(kw::enter).text("5").key(kw::enter).text("5").key(kw::enter)
                                        .text("2000").key(kw::enter));
    EXPECT_TRUE(shows(k.t, want)) << why(k.t, want);
}

TEST(TerminalInput, At80x24TheScreenIsShownWithoutItsLastRow) {
    karvo_pane k("", 80, 24);
    ASSERT_TRUE(k.t.wait_for("6 x 32")) << k.t.screen();
    EXPECT_EQ(k.t.screen().find("needs"), std::string::npos);
    EXPECT_TRUE(shows(k.t, headless_after({}), 24)) << why(k.t, headless_after({}), 24);
    // The menu moved to the bottom edge loses its lowest row, nothing else.
    k.t.keys("M-r");
    ASSERT_TRUE(k.t.wait_for("Duct Roughness (feet)"));
    k.t.keys("C-NPage");
    pc_screen moved = headless_after({kw::alt_r, kw::ctrl_pgdn});
    EXPECT_TRUE(shows(k.t, moved, 24)) << why(k.t, moved, 24);
    k.t.keys("Escape");  // and a pause, or Esc and 2 would be Alt-2
    ASSERT_TRUE(k.t.wait_until([&] { return k.t.screen().find("Duct Roughness") == std::string::npos; }));
    k.t.keys("-l 2000");
    k.t.keys("Enter");
    pc_screen entered = headless_after(keys_script{kw::alt_r, kw::ctrl_pgdn, kw::esc}.text("2000").key(kw::enter));
    EXPECT_TRUE(shows(k.t, entered, 24)) << why(k.t, entered, 24);
    // Growing to 25 rows brings the key guide.
    k.t.resize(80, 25);
    EXPECT_TRUE(shows(k.t, entered)) << why(k.t, entered);
    k.t.keys("Escape");
    EXPECT_TRUE(k.t.wait_for("status=0"));
}

TEST(TerminalInput, Below80x24ANotice) {
    karvo_pane k("", 79, 24);
    EXPECT_TRUE(k.t.wait_for("this terminal is 79x24")) << k.t.screen();
    k.t.keys("C-c");
    EXPECT_TRUE(k.t.wait_for("status=0")) << k.t.screen();
}

TEST(TerminalInput, NoStaleDigitsRightOfTheTableAfterAWideValue) {
    // A friction rate and a pressure drop wider than their fields, then
    // narrow ones: the terminal shows what the headless screen shows.
    keys_script keys = keys_script{}.text("200000").key(kw::enter).key(kw::down).text("4").key(kw::enter);
    keys.key(kw::end).text("50000").key(kw::enter).key(kw::home).key(kw::down).text("20").key(kw::enter);
    keys.key(kw::end).text("10").key(kw::enter);
    karvo_pane k;
    ASSERT_TRUE(k.t.wait_for("6 x 32"));
    k.t.bytes(hex("200000\r\x1b[B" "4\r\x1b[F" "50000\r\x1b[H\x1b[B" "20\r\x1b[F" "10\r"));
    pc_screen want = headless_after(keys);
    EXPECT_TRUE(shows(k.t, want)) << why(k.t, want);
    // Column 31, the frame's edge the wide value wrote over, is blank as
    // a nine-character value leaves it; 32 to 49 are blank too.
    EXPECT_NE(k.t.row(9).find("517.1494" + std::string(20, ' ') + "█"), std::string::npos) << k.t.row(9);
    EXPECT_TRUE(std::regex_search(k.t.row(11), std::regex("Pressure drop +[0-9.]+ +█"))) << k.t.row(11);
}
