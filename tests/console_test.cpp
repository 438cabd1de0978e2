// The virtual PC screen, its formatted output, and the BIOS keyboard.
#include "console/biosbuff.hpp"
#include "console/codepage.hpp"
#include "console/conio.hpp"
#include "console/headless.hpp"
#include "console/keyboard.hpp"
#include "console/terminal/writer.hpp"
#include "karvo/duct.hpp"
#include "display/display.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {
struct ConsoleTest : testing::Test {
    headless_backend hb;
    void SetUp() override {
        console_attach(&hb);
    }
    static std::string row_text(int row, int from, int to) {
        std::string s;
        for (int c = from; c <= to; ++c) s += static_cast<char>(console_screen().at(c, row).ch);
        return s;
    }
    static std::uint8_t attr_at(int col, int row) { return console_screen().at(col, row).attr; }
};
}  // namespace

TEST_F(ConsoleTest, FormatsOfTheCalculator) {
    struct Case { std::string want; std::string got; };
    auto fmt = [](auto... args) {
        clrscr();
        int n = cprintf(args...);
        return row_text(1, 1, n);
    };
    const Case cases[] = {
        {"    1000 ", fmt("%#8ld ", 1000L)},
        {"     999 ", fmt("%#8ld ", 999L)},
        {"    13.9 ", fmt("%#8.1f ", 13.906452872)},
        {"  0.1000 ", fmt("%#8.4f ", 0.1)},
        {"1000.0000 ", fmt("%#8.4f ", 1000.0)},     // longer than the field: written whole
        {" 12 x 13 ", fmt("%#3d x %-#3d", 12, 13)},
        {"  6 x 32 ", fmt("%#3d x %-#3d", 6, 32)},
        {"  5.3", fmt(" %#4.1f", static_cast<double>(5.33f))},
        {"Duct roughness, \xee = 0.00075", fmt("Duct roughness, \xee = %7.5f", 0.00075)},
        {"Iterations: 4", fmt("Iterations: %d", 4)},
        {"KARVO", fmt("%s", "KARVO")},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST_F(ConsoleTest, AnyFormatStaysInsideItsBuffers) {
    // A run of flags before a letter that is no conversion is shown as it
    // stands, however long; a conversion wider than 511 characters is cut
    // to 511. Under AddressSanitizer any write outside a buffer fails here.
    // Formats made at run time are passed unchecked, as a pointer.
    int (*const unchecked)(const char*, ...) = cprintf;
    const std::string flags = "%" + std::string(600, '-') + "q";
    clrscr();
    EXPECT_EQ(unchecked(flags.c_str()), 602);
    EXPECT_EQ(row_text(1, 1, 80), flags.substr(0, 80));
    EXPECT_EQ(row_text(8, 1, 42), flags.substr(560));
    const std::string literal(900, 'x');
    clrscr();
    EXPECT_EQ(unchecked((literal + "%d").c_str(), 7), 901);
    clrscr();
    EXPECT_EQ(cprintf("%600d", 5), 511);
    clrscr();
    EXPECT_EQ(cprintf("%s", std::string(700, 'y').c_str()), 511);
    clrscr();
    // Widths and precisions beyond the buffer are taken as its 511, and
    // every digit is read: each conversion keeps its own argument.
    const std::string huge = "%999999999999d|%.99999f";
    clrscr();
    EXPECT_EQ(unchecked(huge.c_str(), 1, 1.0), 511 + 1 + 511);
    EXPECT_EQ(row_text(7, 31, 32), "1|");  // the 511th character, the width's last
    const std::string zeros = "%0000000999999999d|%s";
    clrscr();
    EXPECT_EQ(unchecked(zeros.c_str(), 1, "x"), 511 + 2);
    EXPECT_EQ(row_text(7, 30, 33), "01|x");
}

TEST_F(ConsoleTest, ColoursCursorWrapAndScroll) {
    textbackground(9);  // counts modulo 8
    textcolor(14);
    EXPECT_EQ(console_screen().attr, 0x1E);
    gotoxy(81, 3);  // off the screen: ignored
    gotoxy(0, 3);
    EXPECT_EQ(wherex(), 1);
    EXPECT_EQ(wherey(), 1);
    gotoxy(79, 3);
    cprintf("abc");
    EXPECT_EQ(row_text(3, 79, 80), "ab");
    EXPECT_EQ(row_text(4, 1, 1), "c");
    EXPECT_EQ(attr_at(1, 4), 0x1E);
    EXPECT_EQ(wherex(), 2);
    EXPECT_EQ(wherey(), 4);
    // Past the end of row 25 the screen scrolls up one row.
    gotoxy(1, 2);
    cprintf("top");
    gotoxy(80, 25);
    putch('z');
    EXPECT_EQ(row_text(1, 1, 3), "top");
    EXPECT_EQ(row_text(24, 80, 80), "z");
    EXPECT_EQ(wherey(), 25);
    EXPECT_EQ(wherex(), 1);
    EXPECT_FALSE(console_screen().stray_write);
}

TEST_F(ConsoleTest, ClearingInTheCurrentColours) {
    textbackground(0);
    textcolor(7);
    clrscr();
    gotoxy(5, 5);
    cprintf("hello world");
    textbackground(1);
    gotoxy(8, 5);
    clreol();
    EXPECT_EQ(row_text(5, 5, 11), "hel    ");
    EXPECT_EQ(attr_at(7, 5), 0x07);
    EXPECT_EQ(attr_at(8, 5), 0x17);
    EXPECT_EQ(attr_at(80, 5), 0x17);
    EXPECT_EQ(wherex(), 8);
}

TEST_F(ConsoleTest, RectanglesRoundTripAndRefuseOffScreen) {
    textbackground(1);
    textcolor(15);
    clrscr();
    gotoxy(22, 10);
    cprintf("\xdb\xdf\xdf\xdb");
    std::uint8_t saved[4 * 2 * 2];
    ASSERT_EQ(gettext(22, 10, 25, 11, saved), 1);
    EXPECT_EQ(saved[0], 0xDB);
    EXPECT_EQ(saved[1], 0x1F);
    EXPECT_EQ(saved[2], 0xDF);
    gotoxy(22, 10);
    textbackground(0);
    cprintf("xxxx");
    ASSERT_EQ(puttext(22, 10, 25, 11, saved), 1);
    EXPECT_EQ(row_text(10, 22, 25), "\xdb\xdf\xdf\xdb");
    EXPECT_EQ(attr_at(23, 10), 0x1F);

    std::uint8_t untouched[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(gettext(79, 25, 82, 25, untouched), 0);
    EXPECT_EQ(gettext(1, 0, 2, 1, untouched), 0);
    EXPECT_EQ(untouched[0], 1);
    EXPECT_EQ(untouched[7], 8);
    EXPECT_EQ(puttext(0, 1, 1, 1, untouched), 0);
}

TEST_F(ConsoleTest, TypeAheadBufferHoldsFifteenAndWraps) {
    EXPECT_EQ(bios_data_word(0x1A), 0x1E);
    EXPECT_EQ(bios_data_word(0x1C), 0x1E);
    for (int i = 0; i < 16; ++i) stuffkey('a' + i);
    int waiting = 0;
    while (bioskey(1)) {
        EXPECT_EQ(bioskey(0), 'a' + waiting);
        ++waiting;
    }
    EXPECT_EQ(waiting, 15);  // the sixteenth found the buffer full
    // Head and tail now both stand at 0x3C; the next key goes into the
    // last slot and the tail wraps to 0x1E.
    EXPECT_EQ(bios_data_word(0x1C), 0x3C);
    stuffkey(208);
    EXPECT_EQ(bios_data_word(0x1C), 0x1E);
    EXPECT_EQ(bios_data_word(0x3C), 0x5000);
    EXPECT_EQ(getkey(), 208);
    EXPECT_EQ(hb.waits, 0);  // a key already waiting needs no idle call
    stuffkey(97);
    EXPECT_EQ(bios_data_word(0x1E), 97);
    clear_biosbuff();
    EXPECT_EQ(bioskey(1), 0);
}

TEST_F(ConsoleTest, GetkeyCodes) {
    const std::pair<std::uint16_t, int> cases[] = {
        {0x5000, 208}, {0x1E61, 97}, {0x1C0D, 13}, {0x2E03, 3}, {0x8400, 132}, {0x0000, 128}, {0x2F00, 175},
    };
    for (auto [word, code] : cases) hb.type(word);
    for (auto [word, code] : cases) EXPECT_EQ(getkey(), code) << std::hex << word;
    EXPECT_THROW(getkey(), headless_script_end);
}

TEST_F(ConsoleTest, ToneAndDelayAreRecorded) {
    sound(50);
    delay(90);
    nosound();
    delay(5);
    EXPECT_EQ(hb.tones, (std::vector<recorded_tone>{{50, 90}}));
    EXPECT_EQ(hb.delays, (std::vector<int>{90, 5}));
}

TEST_F(ConsoleTest, BiosKeyboardServiceReadsWholeWords) {
    hb.type(0x4B00);
    REGS r{};
    r.h.ah = 0;
    int86(0x16, &r, &r);
    EXPECT_EQ(r.x.ax, 0x4B00);
    // AH is the high byte of AX; any other service hands the registers back.
    REGS in{}, out{};
    in.h.ah = 0x01;
    in.h.al = 0x7F;
    EXPECT_EQ(int86(0x16, &in, &out), 0x017F);
    EXPECT_EQ(out.h.ah, 0x01);
    EXPECT_EQ(out.h.al, 0x7F);
    EXPECT_EQ(hb.script.size(), 0u);  // nothing was read
}

TEST_F(ConsoleTest, FlowSolverFindsTheStartUpFlow) {
    const double d = 13.906452872;
    EXPECT_NEAR(duct_flow_d(1000, 0.1, d, 0.00075), 1000.0, 1e-4);
    EXPECT_EQ(row_text(2, 2, 14), "Iterations: 1");
    // From far off it settles on the same duct within a few passes.
    for (double start : {500.0, 5000.0}) {
        double q = duct_flow_d(start, 0.1, d, 0.00075);
        EXPECT_NEAR(duct_diameter_ff(q, 0.1, 0.00075), d, 0.01 * d);
        EXPECT_NEAR(q, 1000.0, 10.0);
        EXPECT_LE(row_text(2, 14, 14)[0], '4');
    }
}

TEST(ScreenWriter, SendsOnlyWhatChanged) {
    pc_screen s;
    screen_writer w(true);
    std::string first = w.frame(s);
    EXPECT_GE(first.size(), 2000u);
    EXPECT_EQ(w.frame(s), "");  // nothing changed, nothing sent
    // One cell in a new colour: a move, the colour, the glyph, the cursor back.
    s.at(30, 6) = pc_cell{0xFA, 0x1B};
    EXPECT_EQ(w.frame(s), "\x1b[6;30H\x1b[96;44m\xc2\xb7\x1b[1H");
    // The next cell on: no move needed, and no colour either.
    s.at(31, 6) = pc_cell{'x', 0x1B};
    s.col = 32, s.row = 6;
    EXPECT_EQ(w.frame(s), "\x1b[6;31Hx");
}

TEST(ScreenWriter, AsciiStandInsWithoutUtf8) {
    pc_screen s;
    screen_writer w(false);
    w.frame(s);
    s.at(1, 1) = pc_cell{0xDB, 0x07};
    s.at(2, 1) = pc_cell{0xEE, 0x07};
    s.at(3, 1) = pc_cell{0xF3, 0x07};
    EXPECT_EQ(w.frame(s), "#e<\x1b[1H");  // the cursor was known to be at (1, 1)
}

TEST(CodePage, UTF8TextsPutOnTheScreen) {
    const struct { const char* utf8; const char* cp437; } cases[] = {
        {"50 \u2264 CFM \u2264 200,000", "50 \xf3 CFM \xf3 200,000"},
        {"0.0001 \u2264 \u03b5 \u2264 0.0100", "0.0001 \xf3 \xee \xf3 0.0100"},
        {"\u00c9t\u00e9 \u2554\u2550", "\x90t\x82 \xc9\xcd"},
        {"\u20ac \xff \xe2\x89", "? ? ?"},  // no such glyph, a stray byte, a cut sequence
    };
    for (const auto& c : cases) EXPECT_EQ(cp437_from_utf8(c.utf8), c.cp437) << c.utf8;
}
