// A framed pop-up menu with a moving highlight bar, which the user can also
// move about the screen. The screen under it is put back on return.
#pragma once

#include <cstdint>

// The two bytes of a keystroke word: the character code (0 for an
// extended key) in the low byte, the scan code in the high byte.
constexpr unsigned char key_char(std::uint16_t word) { return static_cast<unsigned char>(word & 0xFF); }
constexpr unsigned char key_scan(std::uint16_t word) { return static_cast<unsigned char>(word >> 8); }

// Waits for the next keystroke and returns its word, through the BIOS
// keyboard service (no idle calls, no key-code translation).
int read_scan_code();

// How a menu looks and where it opens. Colours are the PC's 0..15.
struct menu_style {
    int line_colour;   // the lines, and the background of the bar
    int box_colour;    // background of the box, and the text of the bar
    int title_colour;
    int frame_colour;
    int top_row;       // below 1: centred
    int left_column;   // below 1: centred
};

// A menu has at most this many lines: with its frame, title and rule it
// then fills 24 rows, and the box can still move a row down and up.
constexpr int popup_menu_max_lines = 20;
// Each row of a menu is a string of at most 49 characters in 50 bytes.
constexpr int popup_menu_row_size = 50;

// Shows the menu whose title is s[0] and whose lines are s[1] .. s[n], the
// list ending at the first row shorter than 3 characters or after
// popup_menu_max_lines lines (rows past it are never read). Keys: Up,
// Down, Home, End move the bar; Left, Right, PgUp, PgDn and Ctrl with
// Left, Right, PgUp, PgDn move the box; Enter returns the highlighted line
// (1..n), Esc 0. Returns 0 at once, drawing nothing, when there are no
// lines or the screen copies cannot be had.
int popup_menu(const char (*s)[popup_menu_row_size], const menu_style& style);
// The same with the style as its six numbers: f the line colour, b the box
// colour, h the title colour, d the frame colour, r the top row, c the
// left column.
int popup_menu(const char (*s)[popup_menu_row_size], int f, int b, int h, int d, int r, int c);
