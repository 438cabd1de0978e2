// A framed pop-up menu with a moving highlight bar, which the user can also
// move about the screen. The screen under it is put back on return.
#pragma once

#include <cstdint>

// A keystroke word read whole (inn) or as its two bytes: chh[0] the
// character code (0 for an extended key), chh[1] the scan code.
union scancode {
    std::uint16_t inn;
    unsigned char chh[2];
};

// Waits for the next keystroke and returns its word, through the BIOS
// keyboard service (no idle calls, no key-code translation).
int read_scan_code();

// Shows the menu whose title is s[0] and whose lines are s[1] .. s[n], the
// list ending at the first row shorter than 3 characters. f: colour of the
// lines (and background of the bar); b: background of the box (and text
// colour of the bar); h: title colour; d: frame colour; r, c: top row and
// left column of the box, below 1 for centred. Keys: Up, Down, Home, End
// move the bar; Left, Right, PgUp, PgDn and Ctrl with Left, Right, PgUp,
// PgDn move the box; Enter returns the highlighted line (1..n), Esc 0.
// Returns 0 at once, drawing nothing, when there are no lines or the
// screen copies cannot be had.
int popup_menu(const char (*s)[50], int f, int b, int h, int d, int r, int c);
