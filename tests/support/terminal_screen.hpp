// Reads a tmux capture (with escapes) back into cells of a character and
// PC colours, to compare what a terminal shows with the headless screen.
#pragma once

#include "console/screen.hpp"
#include "console/codepage.hpp"

#include <string>
#include <vector>

struct shown_cell {
    char32_t ch = ' ';
    int fg = -1, bg = -1;  // PC colours; -1 for the terminal's default
    bool operator==(const shown_cell&) const = default;
};

using shown_screen = std::vector<std::vector<shown_cell>>;

inline int ansi_to_pc(int a) {
    static constexpr int map[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    return map[a & 7];
}

inline shown_screen parse_capture(const std::string& capture) {
    shown_screen rows;
    std::vector<shown_cell> row;
    int fg = -1, bg = -1;
    for (std::size_t i = 0; i < capture.size();) {
        unsigned char b = static_cast<unsigned char>(capture[i]);
        if (b == '\n') {
            rows.push_back(row);
            row.clear();
            ++i;
        } else if (b == 0x1b && i + 1 < capture.size() && capture[i + 1] == '[') {
            std::size_t end = capture.find_first_of("mABCDHJK", i + 2);
            if (end == std::string::npos) break;  // a capture cut inside an escape
            std::string params = capture.substr(i + 2, end - i - 2);
            if (capture[end] == 'm') {
                std::size_t p = 0;
                do {
                    std::size_t q = params.find(';', p);
                    int n = params.empty() ? 0 : std::stoi(params.substr(p, q - p));
                    if (n == 0) fg = bg = -1;
                    else if (n >= 30 && n <= 37) fg = ansi_to_pc(n - 30);
                    else if (n >= 90 && n <= 97) fg = ansi_to_pc(n - 90) + 8;
                    else if (n == 39) fg = -1;
                    else if (n >= 40 && n <= 47) bg = ansi_to_pc(n - 40);
                    else if (n == 49) bg = -1;
                    p = q == std::string::npos ? q : q + 1;
                } while (p != std::string::npos);
            }
            i = end + 1;
        } else {
            char32_t cp = b;
            std::size_t len = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
            if (len > 1) cp = b & (0x7Fu >> len);
            for (std::size_t k = 1; k < len; ++k) cp = cp << 6 | (static_cast<unsigned char>(capture[i + k]) & 0x3F);
            row.push_back({cp, fg, bg});
            i += len;
        }
    }
    if (!row.empty()) rows.push_back(row);
    return rows;
}

inline shown_cell expected_cell(const pc_cell& c) {
    return {cp437_to_unicode(c.ch), c.attr & 0x0F, (c.attr >> 4) & 0x07};
}

// Differences between the terminal and the virtual screen, as text for a
// test's failure message; empty when every cell matches. A terminal of
// fewer rows is compared on the rows it has.
inline std::string screen_differences(const shown_screen& shown, const pc_screen& want, int rows = screen_rows,
                                      int max = 10) {
    std::string out;
    int n = 0;
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= screen_cols; ++c) {
            const auto ri = static_cast<std::size_t>(r - 1), ci = static_cast<std::size_t>(c - 1);
            shown_cell got = (ri < shown.size() && ci < shown[ri].size()) ? shown[ri][ci] : shown_cell{U'?', -2, -2};
            shown_cell exp = expected_cell(want.at(c, r));
            // A blank shows no foreground.
            if (exp.ch == U' ' && got.ch == U' ') got.fg = exp.fg;
            if (!(got == exp) && n++ < max)
                out += "(" + std::to_string(c) + "," + std::to_string(r) + ") shows U+" + std::to_string(got.ch) +
                       " " + std::to_string(got.fg) + "/" + std::to_string(got.bg) + ", wants U+" +
                       std::to_string(exp.ch) + " " + std::to_string(exp.fg) + "/" + std::to_string(exp.bg) + "\n";
        }
    return out;
}
