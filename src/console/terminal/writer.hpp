// Turns the virtual screen into terminal output, sending only the cells
// that changed since the last frame, with as few cursor moves and colour
// changes as it can.
#pragma once

#include "console/screen.hpp"

#include <string>

// The colours a terminal is asked for: its own sixteen (whatever its theme
// makes of them), or the PC's exact VGA colours in 24-bit SGR.
enum class terminal_palette { own, vga };

class screen_writer {
public:
    explicit screen_writer(bool utf8, terminal_palette palette = terminal_palette::own)
        : utf8_(utf8), palette_(palette) {}

    // The bytes that bring the terminal from the last frame to s, the
    // cursor left where s has it.
    std::string frame(const pc_screen& s);
    // Forget what the terminal shows: the next frame writes every cell
    // (after a resize, a job-control stop, or at start).
    void invalidate() { valid_ = false; }
    // The terminal's cursor and colours are no longer known.
    void forget_cursor() { term_col_ = term_row_ = -1; term_attr_ = -1; }
    // Shows only the first rows of the screen (a terminal with fewer rows
    // than the screen); the next frame writes every cell when this changes.
    void show_rows(int rows) {
        if (rows != rows_) valid_ = false;
        rows_ = rows;
    }

private:
    void move_to(std::string& out, int col, int row);
    void set_attr(std::string& out, int attr);
    pc_cell shown_[screen_rows][screen_cols];
    bool valid_ = false;
    bool utf8_;
    terminal_palette palette_;
    int rows_ = screen_rows;
    int term_col_ = -1, term_row_ = -1;  // -1: unknown
    int term_attr_ = -1;
};

// ANSI colour number (0..7) of a PC colour's low three bits.
int pc_to_ansi(int pc_colour);
