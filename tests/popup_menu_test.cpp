// The pop-up menu on the headless screen.
#include "calc_harness.hpp"
#include "menu/popup_menu.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace {
const char rows[7][50] = {"Duct Roughness (feet)",     "PVC Plastic       0.00010", "Galvanized Steel  0.00030",
                          "Lined             0.00300", "Flex (extended)   0.01000", "Default           0.00075", ""};

struct Menu : testing::Test {
    headless_backend hb;
    pc_screen before;
    void SetUp() override {
        console_attach(&hb);
        // A busy screen, so that anything not put back shows.
        std::mt19937 rng(7);
        for (int r = 1; r <= 25; ++r)
            for (int c = 1; c <= 80; ++c)
                console_screen().at(c, r) = pc_cell{static_cast<std::uint8_t>('A' + rng() % 26), static_cast<std::uint8_t>(rng() % 128)};
        before = console_screen();
    }
    // Runs the calculator's menu with these keystrokes; observe sees the
    // screen at each key wait.
    int run(std::initializer_list<std::uint16_t> keys, std::function<void(const pc_screen&)> observe = nullptr) {
        for (std::uint16_t k : keys) hb.type(k);
        hb.on_wait = std::move(observe);
        return popup_menu(rows, 7, 1, 13, 3, 10, 22);
    }
    bool screen_back() const {
        for (int r = 1; r <= 25; ++r)
            for (int c = 1; c <= 80; ++c)
                if (!(console_screen().at(c, r) == before.at(c, r))) return false;
        return true;
    }
    // Top-left corner of the box on a screen: the first full block in cyan on blue.
    static std::pair<int, int> box_at(const pc_screen& s) {
        for (int r = 1; r <= 25; ++r)
            for (int c = 1; c <= 80; ++c)
                if (s.at(c, r) == pc_cell{0xDB, 0x13} && c + 1 <= 80 && s.at(c + 1, r).ch == 0xDF) return {c, r};
        return {0, 0};
    }
    // The line the bar is on: the row of the box in blue on light grey.
    static int bar_line(const pc_screen& s) {
        auto [c, r] = box_at(s);
        for (int k = 1; k <= 5; ++k)
            if (s.at(c + 1, r + k + 2).attr == 0x71) return k;
        return 0;
    }
};
}  // namespace

TEST_F(Menu, TheCalculatorsBoxItsColoursAndGlyphs) {
    pc_screen shown;
    EXPECT_EQ(run({kw::esc}, [&](const pc_screen& s) { shown = s; }), 0);
    // Columns 22 to 52, rows 10 to 18, frame cyan on blue.
    for (int r = 10; r <= 18; ++r) {
        EXPECT_EQ(shown.at(22, r), (pc_cell{0xDB, 0x13})) << r;
        EXPECT_EQ(shown.at(52, r), (pc_cell{0xDB, 0x13})) << r;
    }
    for (int c = 23; c <= 51; ++c) {
        EXPECT_EQ(shown.at(c, 10), (pc_cell{0xDF, 0x13}));
        EXPECT_EQ(shown.at(c, 12), (pc_cell{0xC4, 0x13}));
        EXPECT_EQ(shown.at(c, 18), (pc_cell{0xDC, 0x13}));
    }
    auto text = [&](int row, int from, int len) {
        std::string t;
        for (int c = from; c < from + len; ++c) t += static_cast<char>(shown.at(c, row).ch);
        return t;
    };
    EXPECT_EQ(text(11, 23, 29), "    Duct Roughness (feet)    ");
    EXPECT_EQ(shown.at(27, 11).attr, 0x1D);  // title light magenta on blue
    for (int k = 1; k <= 5; ++k) EXPECT_EQ(text(12 + k, 25, 25), rows[k]) << k;
    EXPECT_EQ(shown.at(25, 13).attr, 0x17);  // lines light grey on blue
    // The bar on line 2, blue on light grey from column 23 to 51.
    for (int c = 23; c <= 51; ++c) EXPECT_EQ(shown.at(c, 14).attr, 0x71) << c;
    EXPECT_EQ(bar_line(shown), 2);
    EXPECT_EQ(shown.col, 51);
    EXPECT_EQ(shown.row, 14);
    EXPECT_TRUE(screen_back());
}

TEST_F(Menu, LineKeysAndTheLineReturned) {
    const struct { std::initializer_list<std::uint16_t> keys; int result; } cases[] = {
        {{kw::enter}, 2},
        {{kw::down, kw::enter}, 3},
        {{kw::end, kw::down, kw::enter}, 1},   // Down on line 5 goes to 1
        {{kw::home, kw::up, kw::enter}, 5},    // Up on line 1 goes to 5
        {{kw::home, kw::enter}, 1},
        {{kw::end, kw::enter}, 5},
        {{kw::down, kw::down, kw::esc}, 0},    // Esc: 0 whatever the line
        // Letters, digits, F1, Ins, Del, Ctrl-Home and Ctrl-End do nothing.
        {{0x1E61, 0x0B30, 0x2247, kw::f1, kw::ins, kw::del, kw::ctrl_home, kw::ctrl_end, kw::tab, kw::enter}, 2},
    };
    for (const auto& c : cases) {
        SetUp();
        EXPECT_EQ(run(c.keys), c.result);
        EXPECT_TRUE(screen_back());
    }
}

TEST_F(Menu, MoveKeysStopAtTheirLimits) {
    const struct { std::uint16_t key; int times; int col, row; } cases[] = {
        {kw::right, 40, 49, 10}, {kw::left, 40, 1, 10}, {kw::pgdn, 20, 22, 15}, {kw::pgup, 20, 22, 1},
        {kw::ctrl_right, 1, 49, 10}, {kw::ctrl_left, 1, 1, 10}, {kw::ctrl_pgdn, 1, 22, 16}, {kw::ctrl_pgup, 1, 22, 1},
    };
    for (const auto& c : cases) {
        SetUp();
        for (int i = 0; i < c.times; ++i) hb.type(c.key);
        pc_screen last;
        EXPECT_EQ(run({kw::down, kw::enter}, [&](const pc_screen& s) { last = s; }), 3);
        EXPECT_EQ(box_at(last), std::make_pair(c.col, c.row)) << std::hex << c.key;
        EXPECT_EQ(bar_line(last), 3);  // the bar moves with the box
        EXPECT_TRUE(screen_back()) << std::hex << c.key;
    }
}

TEST_F(Menu, AnySequenceOfMovesPutsEveryCellBack) {
    std::mt19937 rng(11);
    const std::uint16_t moves[] = {kw::right, kw::left, kw::pgup, kw::pgdn, kw::ctrl_left, kw::ctrl_right,
                                   kw::ctrl_pgup, kw::ctrl_pgdn, kw::up, kw::down, kw::home, kw::end};
    for (int trial = 0; trial < 30; ++trial) {
        SetUp();
        for (int i = 0; i < 60; ++i) hb.type(moves[rng() % 12]);
        pc_screen mid;
        int result = run({trial % 2 ? kw::esc : kw::enter}, [&](const pc_screen& s) { mid = s; });
        EXPECT_EQ(result == 0, trial % 2 == 1);
        // While open, everything outside the box is as it was.
        auto [c, r] = box_at(mid);
        for (int row = 1; row <= 25; ++row)
            for (int col = 1; col <= 80; ++col) {
                if (col >= c && col <= c + 30 && row >= r && row <= r + 8) continue;
                ASSERT_EQ(mid.at(col, row), before.at(col, row)) << trial << " " << col << "," << row;
            }
        EXPECT_TRUE(screen_back()) << trial;
    }
}

TEST_F(Menu, CentredWhenRowAndColumnAreBelowOne) {
    pc_screen shown;
    hb.type(kw::esc);
    hb.on_wait = [&](const pc_screen& s) { shown = s; };
    popup_menu(rows, 7, 1, 13, 3, 0, -1);
    EXPECT_EQ(box_at(shown), std::make_pair(24, 7));
    EXPECT_TRUE(screen_back());
}

TEST_F(Menu, NoLinesNoMenu) {
    const char empty[2][50] = {"Title", ""};
    EXPECT_EQ(popup_menu(empty, 7, 1, 13, 3, 10, 22), 0);
    EXPECT_TRUE(screen_back());
    EXPECT_EQ(hb.waits, 0);
}

// Rows are read within their bounds: a list with no short row ends after
// the most lines a menu has, and a row with no NUL ends at its 49th byte.
TEST_F(Menu, RowsAreReadWithinTheirBounds) {
    char full[popup_menu_max_lines + 1][popup_menu_row_size];
    std::memset(full, 'x', sizeof full);  // no NUL anywhere, no short row
    pc_screen shown;
    hb.type(kw::end);
    hb.type(kw::enter);
    hb.on_wait = [&](const pc_screen& s) { shown = s; };
    EXPECT_EQ(popup_menu(full, 7, 1, 13, 3, 0, 0), popup_menu_max_lines);
    // Centred across: 49 characters and 6 of frame; from row 1 to row 24.
    EXPECT_EQ(shown.at(12, 1), (pc_cell{0xDB, 0x13}));
    EXPECT_EQ(shown.at(66, 24), (pc_cell{0xDB, 0x13}));
    EXPECT_EQ(shown.at(15, 2).ch, 'x');
    EXPECT_EQ(shown.at(63, 2).ch, 'x');
    EXPECT_EQ(shown.at(64, 2).ch, ' ');
    EXPECT_EQ(shown.at(20, 23).attr, 0x71);  // the bar on line 20
    EXPECT_TRUE(screen_back());
}

TEST_F(Menu, TheStyleByName) {
    const menu_style style{.line_colour = 14, .box_colour = 4, .title_colour = 15, .frame_colour = 2,
                           .top_row = 3, .left_column = 5};
    pc_screen shown;
    hb.type(kw::esc);
    hb.on_wait = [&](const pc_screen& s) { shown = s; };
    EXPECT_EQ(popup_menu(rows, style), 0);
    EXPECT_EQ(shown.at(5, 3), (pc_cell{0xDB, 0x42}));   // frame green on red
    EXPECT_EQ(shown.at(10, 4).attr, 0x4F);              // title white on red
    EXPECT_EQ(shown.at(8, 6).attr, 0x4E);               // a line yellow on red
    EXPECT_EQ(shown.at(6, 7).attr, 0x64);               // the bar: red on brown (yellow as a background is brown)
    EXPECT_TRUE(screen_back());
}
