// The headless calculator's screen after a script of keystroke words, as
// the browser test compares it with the page: one line of JSON, 2000 cells
// of [code point, foreground, background], row by row.
//   karvo_headless_cells [--units ip|si|si-m3h] KEY...
// A KEY is a keystroke word in hex (1c0d) or t:TEXT, typed as it stands.
#include "console/codepage.hpp"
#include "console/conio.hpp"
#include "console/key_tables.hpp"
#include "headless_run.hpp"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    karvo::duct_units units = karvo::duct_units::ip;
    std::vector<std::uint16_t> words;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--units" && i + 1 < argc) {
            const std::string u = argv[++i];
            units = u == "si" ? karvo::duct_units::si : u == "si-m3h" ? karvo::duct_units::si_m3h : karvo::duct_units::ip;
        } else if (a.rfind("t:", 0) == 0) {
            for (char c : a.substr(2)) words.push_back(keys::ascii_word(static_cast<std::uint8_t>(c)));
        } else {
            words.push_back(static_cast<std::uint16_t>(std::strtoul(a.c_str(), nullptr, 16)));
        }
    }
    headless_backend hb;
    run_calculator(hb, words, nullptr, units);
    const pc_screen& s = console_screen();
    std::string out = "[";
    for (int r = 1; r <= screen_rows; ++r)
        for (int c = 1; c <= screen_cols; ++c) {
            const pc_cell& cell = s.at(c, r);
            char one[48];
            std::snprintf(one, sizeof one, "%s[%u,%d,%d]", out.size() > 1 ? "," : "",
                          static_cast<unsigned>(cp437_to_unicode(cell.ch)), cell.attr & 15, (cell.attr >> 4) & 7);
            out += one;
        }
    out += "]\n";
    std::fwrite(out.data(), 1, out.size(), stdout);
}
