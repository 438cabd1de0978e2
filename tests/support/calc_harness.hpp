// Runs the whole calculator on the headless console with scripted keys.
#pragma once

#include "calc/calc.hpp"
#include "console/conio.hpp"
#include "console/headless.hpp"
#include "console/terminal/key_tables.hpp"
#include "headless_run.hpp"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

// Keystroke words of the keys the calculator knows.
namespace kw {
constexpr std::uint16_t enter = 0x1C0D, esc = 0x011B, bksp = 0x0E08, tab = 0x0F09, ctrl_c = 0x2E03,
                        ctrl_z = 0x2C1A, up = 0x4800, down = 0x5000, left = 0x4B00, right = 0x4D00,
                        home = 0x4700, end = 0x4F00, pgup = 0x4900, pgdn = 0x5100, f1 = 0x3B00, f2 = 0x3C00,
                        ins = 0x5200, del = 0x5300, alt_h = 0x2300, alt_v = 0x2F00, alt_q = 0x1000,
                        alt_x = 0x2D00, alt_p = 0x1900, alt_s = 0x1F00, alt_d = 0x2000, alt_f = 0x2100,
                        alt_l = 0x2600, alt_r = 0x1300, alt_e = 0x1200, ctrl_left = 0x7300,
                        ctrl_right = 0x7400, ctrl_pgup = 0x8400, ctrl_pgdn = 0x7600, ctrl_home = 0x7700,
                        ctrl_end = 0x7500;
}  // namespace kw

// A script of keys: text typed as it stands, and keystroke words.
struct keys_script {
    std::vector<std::uint16_t> words;
    keys_script() = default;
    keys_script(std::initializer_list<std::uint16_t> w) : words(w) {}
    keys_script& text(const std::string& s) {
        for (char c : s) words.push_back(keys::ascii_word(static_cast<std::uint8_t>(c)));
        return *this;
    }
    keys_script& key(std::uint16_t w) {
        words.push_back(w);
        return *this;
    }
};

class calc_run {
public:
    headless_backend hb;
    duct_state st{};          // main's state when the script ran out (or at exit)
    int exit_status = -1;     // set when the program ended itself
    bool script_ended = false;

    // Runs the calculator from start-up through the keys; returns when they
    // have all been read and the program waits for another, or at exit.
    void run(const keys_script& script, duct_units units = duct_units::ip) {
        duct_settings settings;
        settings.units = units;
        run(script, settings);
    }
    void run(const keys_script& script, const duct_settings& settings) {
        hb.on_wait = [this](const pc_screen&) {
            if (state() && hb.script.empty()) st = *state();
        };
        headless_result r = run_calculator(hb, script.words, [](const duct_state& s) { state() = &s; }, settings);
        script_ended = r.script_ended;
        exit_status = r.exit_status;
        if (!script_ended && state()) st = *state();
        state() = nullptr;
    }

    static const pc_cell& cell(int col, int row) { return console_screen().at(col, row); }
    static std::uint8_t attr(int col, int row) { return cell(col, row).attr; }
    // The characters of row from column 'from' to 'to', as code page 437 bytes.
    static std::string text(int row, int from, int to) {
        std::string s;
        for (int c = from; c <= to; ++c) s += static_cast<char>(cell(c, row).ch);
        return s;
    }
    // True when every cell of the stretch has this attribute.
    static bool attrs(int row, int from, int to, std::uint8_t a) {
        for (int c = from; c <= to; ++c)
            if (cell(c, row).attr != a) return false;
        return true;
    }

    // True when the stretch is blank on a black background.
    static bool blank_black(int row, int from, int to) {
        for (int c = from; c <= to; ++c)
            if (cell(c, row).ch != ' ' || (cell(c, row).attr & 0x70) != 0) return false;
        return true;
    }

private:
    static const duct_state*& state() {
        static const duct_state* s = nullptr;
        return s;
    }
};

// The status line, row 14, columns 1 to 38; the same with only text in it
// from column col; the line blank.
inline std::string status_line() { return calc_run::text(14, 1, 38); }
inline std::string at_column(int col, const std::string& shown) {
    std::string s = std::string(static_cast<std::size_t>(col - 1), ' ') + shown;
    return s + std::string(38 - s.size(), ' ');
}
inline std::string blank_status() { return std::string(38, ' '); }

// The headless screen after the keys, from start-up in the mode.
inline pc_screen headless_after(const keys_script& keys, duct_units units = duct_units::ip) {
    calc_run r;
    r.run(keys, units);
    return console_screen();
}

// From start-up: move to the cell, type the text, end with the key.
inline keys_script entry(int cell, const std::string& text, std::uint16_t end = kw::enter) {
    keys_script k;
    for (int i = 1; i < cell; ++i) k.key(kw::down);
    return k.text(text).key(end);
}
