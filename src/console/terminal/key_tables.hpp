// The data behind the key decoder: what a PC keyboard gives for each key.
#pragma once

#include <cstdint>

namespace keys {

// Keystroke word of a plain byte 0x00..0x7F as a US-layout PC keyboard
// gives it (scan code of the key, character code).
std::uint16_t ascii_word(std::uint8_t byte);

// Alt with a letter (either case) or a digit, - or = of the top row;
// 0 when the PC has no such combination.
std::uint16_t alt_word(std::uint8_t byte);

// Alt with a control key, as ESC and that byte: Alt-Esc, Alt-Enter (CR or
// LF), Alt-Tab, Alt-Backspace (BS or DEL); 0 for the others, which the PC
// has no keystroke for.
std::uint16_t alt_control_word(std::uint8_t control);

// The keys reached through escape sequences.
enum class named : std::uint8_t {
    none, up, down, left, right, home, end, pgup, pgdn, ins, del,
    f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, backtab,
};

// xterm modifier parameter bits, less one: 1 shift, 2 alt, 4 ctrl.
enum modifier : int { mod_shift = 1, mod_alt = 2, mod_ctrl = 4 };

// Keystroke word of a named key with modifiers; 0 when the PC has none.
std::uint16_t named_word(named k, int mods);

// Final byte of CSI / SS3 forms without a number (CSI A, SS3 P, ...).
named by_final(std::uint8_t final_byte);
// The number of the CSI n ~ forms.
named by_tilde_number(int n);

}  // namespace keys
