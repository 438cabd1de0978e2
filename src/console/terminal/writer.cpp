#include "console/terminal/writer.hpp"

#include "console/codepage.hpp"
#include "console/palette.hpp"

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

namespace {
// The SGR parameters of a foreground or background colour: an ANSI or
// aixterm number, or the PC colour's RGB.
std::string colour_code(int pc, bool background, terminal_palette palette) {
    char buf[24];
    if (palette == terminal_palette::vga) {
        const std::uint32_t rgb = pc_palette[pc & 0x0F];
        std::snprintf(buf, sizeof buf, "%d;2;%u;%u;%u", background ? 48 : 38, (rgb >> 16) & 0xFFu, (rgb >> 8) & 0xFFu,
                      rgb & 0xFFu);
    } else {
        // Bright foregrounds 8..15 are the aixterm colours 90..97.
        std::snprintf(buf, sizeof buf, "%d", background ? 40 + pc_to_ansi(pc) : (pc & 8 ? 90 : 30) + pc_to_ansi(pc));
    }
    return buf;
}
}  // namespace

void screen_writer::set_attr(std::string& out, int attr) {
    if (attr == term_attr_) return;
    int fg = attr & 0x0F, bg = (attr >> 4) & 0x07;
    bool fg_same = term_attr_ >= 0 && (term_attr_ & 0x0F) == fg;
    bool bg_same = term_attr_ >= 0 && ((term_attr_ >> 4) & 0x07) == bg;
    out += "\x1b[";
    if (fg_same)
        out += colour_code(bg, true, palette_);
    else if (bg_same)
        out += colour_code(fg, false, palette_);
    else
        out += colour_code(fg, false, palette_) + ";" + colour_code(bg, true, palette_);
    out += 'm';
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
