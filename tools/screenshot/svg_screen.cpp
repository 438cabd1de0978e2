/*
 * Turns a screen into SVG text in three passes over its cells: backgrounds, block glyphs, then the
 * remaining characters. SVG paints later elements over earlier ones, so the passes must stay in
 * this order or the backgrounds would cover the glyphs. Columns and rows count from 1, pixels from
 * 0.
 */
#include "svg_screen.hpp"

#include "console/codepage.hpp"
#include "console/palette.hpp"

#include <cstdio>

namespace {
constexpr int cell_w = 9, cell_h = 18;
// "#rrggbb" of a PC colour.
std::string css_colour(int colour) {
    // Exactly "#", six digits and the terminating null; a palette value above 0xffffff would be
    // cut short.
    char text[8];
    std::snprintf(text, sizeof text, "#%06x", static_cast<unsigned>(pc_palette[colour & 15]));
    return text;
}

std::string rect(int x, int y, int w, int h, int colour) {
    char buf[128];
    std::snprintf(buf, sizeof buf, "<rect x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\" fill=\"%s\"/>\n", x, y, w, h,
                  css_colour(colour).c_str());
    return buf;
}

void append_escaped(std::string& out, std::uint8_t ch) {
    switch (ch) {
    case '&': out += "&amp;"; return;
    case '<': out += "&lt;"; return;
    case '>': out += "&gt;"; return;
    default: append_glyph(out, ch, true);
    }
}

bool is_block(std::uint8_t ch) { return ch == 0xDB || ch == 0xDF || ch == 0xDC; }
// Blanks get no glyph, only their background; they also end a text run, so white space collapsing
// in SVG can't shift the x list.
bool is_blank(std::uint8_t ch) { return ch == ' ' || ch == 0x00 || ch == 0xFF; }
}  // namespace

std::string screen_to_svg(const pc_screen& s) {
    std::string out;
    char head[320];
    std::snprintf(head, sizeof head,
                  "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" height=\"%d\" viewBox=\"0 0 %d %d\">\n"
                  "<g shape-rendering=\"crispEdges\">\n",
                  cell_w * screen_cols, cell_h * screen_rows, cell_w * screen_cols, cell_h * screen_rows);
    out += head;
    // Backgrounds, a rectangle for each run of one colour in a row.
    for (int r = 1; r <= screen_rows; ++r)
        for (int c = 1; c <= screen_cols;) {
            // Bits 4 to 6 are the background, the low four the foreground: 0x1E is 14 on 1. Bit 7
            // is ignored.
            int bg = (s.at(c, r).attr >> 4) & 7, start = c;
            while (c <= screen_cols && ((s.at(c, r).attr >> 4) & 7) == bg) ++c;
            // c is now one past the run: columns 3 to 5 leave c at 6, giving x 18 and width 27.
            out += rect((start - 1) * cell_w, (r - 1) * cell_h, (c - start) * cell_w, cell_h, bg);
        }
    // Block glyphs, in their foreground colour.
    for (int r = 1; r <= screen_rows; ++r)
        for (int c = 1; c <= screen_cols; ++c) {
            const pc_cell& cell = s.at(c, r);
            if (!is_block(cell.ch)) continue;
            int x = (c - 1) * cell_w, y = (r - 1) * cell_h, fg = cell.attr & 15;
            if (cell.ch == 0xDB) out += rect(x, y, cell_w, cell_h, fg);
            if (cell.ch == 0xDF) out += rect(x, y, cell_w, cell_h / 2, fg);
            if (cell.ch == 0xDC) out += rect(x, y + cell_h / 2, cell_w, cell_h / 2, fg);
        }
    out += "</g>\n<g font-family=\"DejaVu Sans Mono, Menlo, Consolas, monospace\" font-size=\"15\">\n";
    // Other glyphs: one text element per run of one colour, each character
    // placed at its own cell.
    for (int r = 1; r <= screen_rows; ++r)
        for (int c = 1; c <= screen_cols;) {
            const pc_cell& first = s.at(c, r);
            if (is_blank(first.ch) || is_block(first.ch)) { ++c; continue; }
            int fg = first.attr & 15;
            std::string xs, text;
            // The first cell always passes this test, so c advances and the outer loop ends. Each
            // cell adds one x and one character, which keeps the two in step.
            while (c <= screen_cols && !is_blank(s.at(c, r).ch) && !is_block(s.at(c, r).ch) && (s.at(c, r).attr & 15) == fg) {
                if (!xs.empty()) xs += ' ';
                xs += std::to_string((c - 1) * cell_w);
                append_escaped(text, s.at(c, r).ch);
                ++c;
            }
            char buf[64];
            // Starts by closing the x attribute's quote. y is the text baseline, 14 pixels below
            // the cell's top.
            std::snprintf(buf, sizeof buf, "\" y=\"%d\" fill=\"%s\">", (r - 1) * cell_h + 14, css_colour(fg).c_str());
            out += "<text x=\"" + xs + buf + text + "</text>\n";
        }
    out += "</g>\n</svg>\n";
    return out;
}
