// The virtual PC text screen: 80 x 25 cells of a code page 437 byte and an
// attribute byte (background * 16 + foreground), a cursor and the colours
// that the next output is written in.
#pragma once

#include <cstdint>

inline constexpr int screen_cols = 80;
inline constexpr int screen_rows = 25;

struct pc_cell {
    std::uint8_t ch = ' ';
    std::uint8_t attr = 0x07;
    bool operator==(const pc_cell&) const = default;
};

struct pc_screen {
    pc_cell cells[screen_rows][screen_cols];
    int col = 1, row = 1;       // cursor, 1-based
    std::uint8_t attr = 0x07;   // colours of the next output
    // Set whenever a write lands outside the screen; the API never does it,
    // so tests can assert it stays false.
    bool stray_write = false;

    pc_cell& at(int c, int r) { return cells[r - 1][c - 1]; }
    const pc_cell& at(int c, int r) const { return cells[r - 1][c - 1]; }
};

// Writes one byte at the cursor in the current colours and advances the
// cursor: past column 80 to column 1 of the next row, past row 25 the
// screen scrolls up one row. A line feed only moves down a row and a
// carriage return goes to column 1.
void screen_put(pc_screen& s, std::uint8_t ch);

// Moves every row up one and blanks row 25 in the current colours.
void screen_scroll_up(pc_screen& s);
