#include "console/terminal/writer.hpp"

#include "console/codepage.hpp"

#include <cstdio>

int pc_to_ansi(int c) {
    // PC order: black blue green cyan red magenta brown grey;
    // ANSI order: black red green yellow blue magenta cyan white.
    static constexpr int map[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    return map[c & 7];
}

void screen_writer::move_to(std::string& out, int col, int row) {
    if (col == term_col_ && row == term_row_) return;
    char buf[40];
    if (row == term_row_ && term_col_ > 0 && col > term_col_)
        std::snprintf(buf, sizeof buf, col - term_col_ == 1 ? "\x1b[C" : "\x1b[%dC", col - term_col_);
    else if (col == 1 && row == term_row_ + 1 && term_row_ > 0)
        std::snprintf(buf, sizeof buf, "\r\n");
    else if (col == 1)
        std::snprintf(buf, sizeof buf, "\x1b[%dH", row);
    else
        std::snprintf(buf, sizeof buf, "\x1b[%d;%dH", row, col);
    out += buf;
    term_col_ = col;
    term_row_ = row;
}

void screen_writer::set_attr(std::string& out, int attr) {
    if (attr == term_attr_) return;
    int fg = attr & 0x0F, bg = (attr >> 4) & 0x07;
    // Bright foregrounds 8..15 are the aixterm colours 90..97.
    int fg_code = (fg & 8 ? 90 : 30) + pc_to_ansi(fg);
    int bg_code = 40 + pc_to_ansi(bg);
    char buf[40];
    bool fg_same = term_attr_ >= 0 && (term_attr_ & 0x0F) == fg;
    bool bg_same = term_attr_ >= 0 && ((term_attr_ >> 4) & 0x07) == bg;
    if (fg_same)
        std::snprintf(buf, sizeof buf, "\x1b[%dm", bg_code);
    else if (bg_same)
        std::snprintf(buf, sizeof buf, "\x1b[%dm", fg_code);
    else
        std::snprintf(buf, sizeof buf, "\x1b[%d;%dm", fg_code, bg_code);
    out += buf;
    term_attr_ = attr;
}

namespace {
// A blank shows only its background: a change of its foreground alone is
// not worth sending.
bool looks_same(const pc_cell& shown, const pc_cell& want) {
    if (shown == want) return true;
    return shown.ch == ' ' && want.ch == ' ' && (shown.attr & 0x70) == (want.attr & 0x70);
}
}  // namespace

std::string screen_writer::frame(const pc_screen& s) {
    std::string out;
    for (int r = 1; r <= rows_; ++r)
        for (int c = 1; c <= screen_cols; ++c) {
            const pc_cell& cell = s.at(c, r);
            if (valid_ && looks_same(shown_[r - 1][c - 1], cell)) continue;
            move_to(out, c, r);
            set_attr(out, cell.attr);
            append_glyph(out, cell.ch, utf8_);
            shown_[r - 1][c - 1] = cell;
            // After the last column the terminal's cursor waits to wrap;
            // where it will go next is not worth guessing.
            if (c == screen_cols) term_col_ = term_row_ = -1;
            else ++term_col_;
        }
    valid_ = true;
    move_to(out, s.col, s.row <= rows_ ? s.row : rows_);
    return out;
}
