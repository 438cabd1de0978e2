// Runs the whole calculator on the headless console with scripted keys.
#pragma once

#include "calc/calc.hpp"
#include "console/conio.hpp"
#include "console/headless.hpp"
#include "console/key_tables.hpp"
#include "headless_run.hpp"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

// Keystroke words of the keys the calculator knows.
// The keys the tests press, from the key table.
namespace kw {
using keys::named;
constexpr std::uint16_t plain(named k) { return keys::named_word(k, 0); }
constexpr std::uint16_t ctrl(named k) { return keys::named_word(k, keys::mod_ctrl); }
constexpr std::uint16_t enter = keys::ascii_word('\r'), esc = keys::ascii_word(0x1B), bksp = keys::ascii_word(0x08),
                        tab = keys::ascii_word('\t'), ctrl_c = keys::ascii_word(0x03), ctrl_z = keys::ascii_word(0x1A),
                        up = plain(named::up), down = plain(named::down), left = plain(named::left),
                        right = plain(named::right), home = plain(named::home), end = plain(named::end),
                        pgup = plain(named::pgup), pgdn = plain(named::pgdn), f1 = plain(named::f1),
                        f2 = plain(named::f2), ins = plain(named::ins), del = plain(named::del),
                        alt_h = keys::alt_word('h'), alt_v = keys::alt_word('v'), alt_q = keys::alt_word('q'),
                        alt_x = keys::alt_word('x'), alt_p = keys::alt_word('p'), alt_s = keys::alt_word('s'),
                        alt_d = keys::alt_word('d'), alt_f = keys::alt_word('f'), alt_l = keys::alt_word('l'),
                        alt_r = keys::alt_word('r'), alt_e = keys::alt_word('e'), ctrl_left = ctrl(named::left),
                        ctrl_right = ctrl(named::right), ctrl_pgup = ctrl(named::pgup), ctrl_pgdn = ctrl(named::pgdn),
                        ctrl_home = ctrl(named::home), ctrl_end = ctrl(named::end);
// The words the keyboard has always given.
static_assert(enter == 0x1C0D && esc == 0x011B && down == 0x5000 && alt_r == 0x1300 && ctrl_pgdn == 0x7600);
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
    void run(const keys_script& script, karvo::duct_units units = karvo::duct_units::ip) {
        karvo::duct_settings settings;
        settings.units = units;
        run(script, settings);
    }
    void run(const keys_script& script, const karvo::duct_settings& settings) {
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
inline pc_screen headless_after(const keys_script& keys, karvo::duct_units units = karvo::duct_units::ip) {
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
