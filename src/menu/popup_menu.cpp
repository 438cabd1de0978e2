#include "menu/popup_menu.hpp"

#include "console/conio.hpp"
#include "console/key_tables.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

int read_scan_code() {
    REGS regs{};
    regs.h.ah = 0;  // read keystroke
    int86(0x16, &regs, &regs);
    return regs.x.ax;
}

namespace {
using heap_copy = std::unique_ptr<unsigned char, void (*)(void*)>;

// What the menu knows of itself while it runs.
struct menu_box {
    const char (*s)[popup_menu_row_size];
    int f, b, h, d;  // line, box, title and frame colours
    int r, c;        // top row, left column
    int n, w;        // lines, width
};

// A row's length: up to its first NUL, and never past its 49th character.
int row_length(const char* row) {
    const void* nul = std::memchr(row, '\0', popup_menu_row_size - 1);
    return nul ? static_cast<int>(static_cast<const char*>(nul) - row) : popup_menu_row_size - 1;
}

// Writes a row's text, never more than its length.
void put_row(const char* row) {
    char text[popup_menu_row_size] = {};
    std::memcpy(text, row, static_cast<std::size_t>(row_length(row)));
    cprintf("%s", text);
}

int centred(const menu_box& m, const char* text) { return m.c + (m.w - row_length(text)) / 2; }

// Blanks the inside of a row of the box in the current colours.
void blank_row(const menu_box& m, int row) {
    char buf[80];
    std::memset(buf, 0, sizeof buf);
    std::memset(buf, ' ', static_cast<std::size_t>(m.w - 2));
    gotoxy(m.c + 1, row);
    cprintf("%s", buf);
}

void fill_row(const menu_box& m, int row, unsigned char ch) {
    char buf[80];
    std::memset(buf, 0, sizeof buf);
    std::memset(buf, ch, static_cast<std::size_t>(m.w - 2));
    gotoxy(m.c + 1, row);
    cprintf("%s", buf);
}

void draw_line(const menu_box& m, int k, bool bar) {
    textcolor(bar ? m.b : m.f);
    textbackground(bar ? m.f : m.b);
    blank_row(m, m.r + k + 2);
    gotoxy(centred(m, m.s[k]), m.r + k + 2);
    put_row(m.s[k]);
}

void draw_box(const menu_box& m) {
    textcolor(m.d);
    textbackground(m.b);
    for (int row = m.r; row <= m.r + m.n + 3; ++row) {
        gotoxy(m.c, row);
        putch(0xDB);
        gotoxy(m.c + m.w - 1, row);
        putch(0xDB);
    }
    fill_row(m, m.r + 2, 0xC4);
    fill_row(m, m.r, 0xDF);
    fill_row(m, m.r + m.n + 3, 0xDC);
    blank_row(m, m.r + 1);
    for (int k = 1; k <= m.n; ++k) blank_row(m, m.r + k + 2);
    textcolor(m.h);
    gotoxy(centred(m, m.s[0]), m.r + 1);
    put_row(m.s[0]);
    textcolor(m.f);
    for (int k = 1; k <= m.n; ++k) {
        gotoxy(centred(m, m.s[k]), m.r + k + 2);
        put_row(m.s[k]);
    }
}

int right(const menu_box& m) { return m.c + m.w - 1; }
int bottom(const menu_box& m) { return m.r + m.n + 3; }

// Moves the box to (new_r, new_c) through the two screen copies: the box
// as drawn is lifted into save_men, what it covered goes back, what the new
// place holds goes into save_buf, and the box is laid down there.
void move_box(menu_box& m, int new_r, int new_c, unsigned char* save_buf, unsigned char* save_men) {
    gettext(m.c, m.r, right(m), bottom(m), save_men);
    puttext(m.c, m.r, right(m), bottom(m), save_buf);
    m.r = new_r;
    m.c = new_c;
    gettext(m.c, m.r, right(m), bottom(m), save_buf);
    puttext(m.c, m.r, right(m), bottom(m), save_men);
}
}  // namespace

int popup_menu(const char (*s)[popup_menu_row_size], const menu_style& style) {
    menu_box m{s, style.line_colour, style.box_colour, style.title_colour, style.frame_colour,
               style.top_row, style.left_column, 0, 0};
    int longest = 0;
    while (m.n < popup_menu_max_lines && row_length(s[m.n + 1]) >= 3) {
        longest = std::max(longest, row_length(s[m.n + 1]));
        ++m.n;
    }
    if (m.n == 0) return 0;
    m.w = std::max(row_length(s[0]), longest) + 6;
    if (m.r < 1) m.r = std::max(1, (20 - m.n) / 2);
    if (m.c < 1) m.c = (80 - m.w) / 2;

    // The two screen copies are given back however the menu is left
    // (the headless console's end of script unwinds through here).
    std::size_t bytes = static_cast<std::size_t>(m.w) * static_cast<std::size_t>(m.n + 4) * 2;
    heap_copy buf_copy(static_cast<unsigned char*>(std::malloc(bytes)), std::free);
    heap_copy men_copy(static_cast<unsigned char*>(std::malloc(bytes)), std::free);
    unsigned char* save_buf = buf_copy.get();
    unsigned char* save_men = men_copy.get();
    if (!save_buf || !save_men) return 0;
    gettext(m.c, m.r, right(m), bottom(m), save_buf);
    draw_box(m);

    // A single line would give n / 2 = 0, which is no line: the bar then
    // starts on line 1.
    int cs = m.n / 2 > 0 ? m.n / 2 : 1;
    int ls = cs;
    std::uint16_t key = 0;
    draw_line(m, cs, true);
    while (key_char(key) != 27 && key_char(key) != 13) {
        if (cs != ls) {
            draw_line(m, ls, false);
            draw_line(m, cs, true);
        }
        gotoxy(m.c + m.w - 2, m.r + cs + 2);
        ls = cs;
        key = static_cast<std::uint16_t>(read_scan_code());
        if (key_char(key) != 0) continue;
        switch (key_scan(key)) {
        case keys::scan_of(keys::named::down): cs = cs < m.n ? cs + 1 : 1; break;
        case keys::scan_of(keys::named::up): cs = cs > 1 ? cs - 1 : m.n; break;
        case keys::scan_of(keys::named::home): cs = 1; break;
        case keys::scan_of(keys::named::end): cs = m.n; break;
        case keys::scan_of(keys::named::right): if (m.c + m.w < 80) move_box(m, m.r, m.c + 1, save_buf, save_men); break;
        case keys::scan_of(keys::named::left): if (m.c > 1) move_box(m, m.r, m.c - 1, save_buf, save_men); break;
        case keys::scan_of(keys::named::pgdn): if (m.r + m.n + 5 < 25) move_box(m, m.r + 1, m.c, save_buf, save_men); break;
        case keys::scan_of(keys::named::pgup): if (m.r > 1) move_box(m, m.r - 1, m.c, save_buf, save_men); break;
        case keys::scan_of(keys::named::left, keys::mod_ctrl): move_box(m, m.r, 1, save_buf, save_men); break;
        case keys::scan_of(keys::named::right, keys::mod_ctrl): move_box(m, m.r, 80 - m.w, save_buf, save_men); break;
        case keys::scan_of(keys::named::pgup, keys::mod_ctrl): move_box(m, 1, m.c, save_buf, save_men); break;
        case keys::scan_of(keys::named::pgdn, keys::mod_ctrl): move_box(m, 21 - m.n, m.c, save_buf, save_men); break;
        default: break;
        }
    }
    puttext(m.c, m.r, right(m), bottom(m), save_buf);
    return key_char(key) == 27 ? 0 : cs;
}

int popup_menu(const char (*s)[popup_menu_row_size], int f, int b, int h, int d, int r, int c) {
    return popup_menu(s, menu_style{f, b, h, d, r, c});
}
