// The one key table: what a PC keyboard gives for each key, as keystroke
// words (scan code in the high byte, character in the low byte, 0 for an
// extended key). Every face derives its codes from it: the terminal's and
// the browser's key decoding, the calculator's key codes, the menu's keys
// and the tests' key words. constexpr, so that those are constants.
#pragma once

#include <cstdint>
#include <string_view>

namespace keys {

constexpr std::uint16_t word(std::uint8_t scan, std::uint8_t ch) { return static_cast<std::uint16_t>(scan << 8 | ch); }

// US layout: one row of keys each, from its first scan code.
struct key_row {
    std::uint8_t first_scan;
    std::string_view plain, shifted;
};
inline constexpr key_row rows[] = {
    {0x02, "1234567890-=", "!@#$%^&*()_+"},
    {0x10, "qwertyuiop[]", "QWERTYUIOP{}"},
    {0x1E, "asdfghjkl;'`", "ASDFGHJKL:\"~"},
    {0x2B, "\\zxcvbnm,./", "|ZXCVBNM<>?"},
    {0x39, " ", " "},
};

// The scan code of the key that types character c; 0 for none.
constexpr std::uint8_t scan_of_char(std::uint8_t c) {
    if (c == 0) return 0;
    for (const key_row& r : rows)
        for (std::size_t i = 0; i < r.plain.size(); ++i)
            if (static_cast<std::uint8_t>(r.plain[i]) == c || static_cast<std::uint8_t>(r.shifted[i]) == c)
                return static_cast<std::uint8_t>(r.first_scan + i);
    return 0;
}

// Keystroke word of a plain byte 0x00..0x7F as a US-layout PC keyboard
// gives it (scan code of the key, character code); 0 above 0x7F.
constexpr std::uint16_t ascii_word(std::uint8_t b) {
    switch (b) {
    case 0x00: return word(0x03, 0);     // Ctrl-@ is an extended key on the PC
    case 0x08: case 0x7F: return word(0x0E, 0x08);
    case 0x09: return word(0x0F, 0x09);
    case 0x0A: return word(0x24, 0x0A);  // Ctrl-J
    case 0x0D: return word(0x1C, 0x0D);
    case 0x1B: return word(0x01, 0x1B);
    case 0x1C: return word(0x2B, 0x1C);
    case 0x1D: return word(0x1B, 0x1D);
    case 0x1E: return word(0x07, 0x1E);
    case 0x1F: return word(0x0C, 0x1F);
    default: break;
    }
    if (b >= 1 && b <= 26) return word(scan_of_char(static_cast<std::uint8_t>('a' + b - 1)), b);
    if (b >= 0x80) return 0;
    return word(scan_of_char(b), b);
}

// Alt with a letter (either case) or a digit, - or = of the top row;
// 0 when the PC has no such combination.
constexpr std::uint16_t alt_word(std::uint8_t b) {
    if (b >= 'A' && b <= 'Z') b = static_cast<std::uint8_t>(b - 'A' + 'a');
    if (b >= 'a' && b <= 'z') return word(scan_of_char(b), 0);
    // Alt with the top row 1 .. = gives scan codes 0x78 .. 0x83.
    constexpr std::string_view top = "1234567890-=";
    for (std::size_t i = 0; i < top.size(); ++i)
        if (static_cast<std::uint8_t>(top[i]) == b) return word(static_cast<std::uint8_t>(0x78 + i), 0);
    return 0;
}

// Alt with a control key, as ESC and that byte: Alt-Esc, Alt-Enter (CR or
// LF), Alt-Tab, Alt-Backspace (BS or DEL); 0 for the others, which the PC
// has no keystroke for.
constexpr std::uint16_t alt_control_word(std::uint8_t c) {
    switch (c) {
    case 0x1B: return word(0x01, 0);
    case 0x0D: case 0x0A: return word(0x1C, 0);
    case 0x09: return word(0xA5, 0);
    case 0x08: case 0x7F: return word(0x0E, 0);
    default: return 0;
    }
}

// The keys reached through escape sequences (and the browser's key names).
enum class named : std::uint8_t {
    none, up, down, left, right, home, end, pgup, pgdn, ins, del,
    f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, backtab,
};

// xterm modifier parameter bits, less one: 1 shift, 2 alt, 4 ctrl.
enum modifier : int { mod_shift = 1, mod_alt = 2, mod_ctrl = 4 };

// Plain, shifted, with Ctrl, with Alt: the scan codes of a named key; and
// the browser's name of the key (its KeyboardEvent.code, or "BackTab" for
// Shift-Tab), or nothing where the browser keeps the key (F11 full screen,
// F12 its tools).
struct variants {
    named key;
    std::uint8_t plain, shift, ctrl, alt;
    const char* browser_code;
};
inline constexpr variants named_keys[] = {
    {named::up, 0x48, 0x48, 0x8D, 0x98, "ArrowUp"},      {named::down, 0x50, 0x50, 0x91, 0xA0, "ArrowDown"},
    {named::left, 0x4B, 0x4B, 0x73, 0x9B, "ArrowLeft"},  {named::right, 0x4D, 0x4D, 0x74, 0x9D, "ArrowRight"},
    {named::home, 0x47, 0x47, 0x77, 0x97, "Home"},       {named::end, 0x4F, 0x4F, 0x75, 0x9F, "End"},
    {named::pgup, 0x49, 0x49, 0x84, 0x99, "PageUp"},     {named::pgdn, 0x51, 0x51, 0x76, 0xA1, "PageDown"},
    {named::ins, 0x52, 0x52, 0x92, 0xA2, "Insert"},      {named::del, 0x53, 0x53, 0x93, 0xA3, "Delete"},
    {named::f1, 0x3B, 0x54, 0x5E, 0x68, "F1"},           {named::f2, 0x3C, 0x55, 0x5F, 0x69, "F2"},
    {named::f3, 0x3D, 0x56, 0x60, 0x6A, "F3"},           {named::f4, 0x3E, 0x57, 0x61, 0x6B, "F4"},
    {named::f5, 0x3F, 0x58, 0x62, 0x6C, "F5"},           {named::f6, 0x40, 0x59, 0x63, 0x6D, "F6"},
    {named::f7, 0x41, 0x5A, 0x64, 0x6E, "F7"},           {named::f8, 0x42, 0x5B, 0x65, 0x6F, "F8"},
    {named::f9, 0x43, 0x5C, 0x66, 0x70, "F9"},           {named::f10, 0x44, 0x5D, 0x67, 0x71, "F10"},
    {named::f11, 0x85, 0x87, 0x89, 0x8B, nullptr},       {named::f12, 0x86, 0x88, 0x8A, 0x8C, nullptr},
    {named::backtab, 0x0F, 0x0F, 0x94, 0xA5, "BackTab"},
};

// The browser's name of a named key, or nullptr.
constexpr const char* browser_code(named k) {
    for (const variants& v : named_keys)
        if (v.key == k) return v.browser_code;
    return nullptr;
}

// Keystroke word of a named key with modifiers; 0 when the PC has none.
constexpr std::uint16_t named_word(named k, int mods) {
    for (const variants& v : named_keys) {
        if (v.key != k) continue;
        if (k == named::backtab) return word(v.plain, 0);
        const std::uint8_t scan = (mods & mod_ctrl)    ? v.ctrl
                                  : (mods & mod_alt)   ? v.alt
                                  : (mods & mod_shift) ? v.shift
                                                       : v.plain;
        return word(scan, 0);
    }
    return 0;
}
// The scan code of a named key without modifiers, or with Ctrl.
constexpr std::uint8_t scan_of(named k, int mods = 0) { return static_cast<std::uint8_t>(named_word(k, mods) >> 8); }

struct final_key {
    std::uint8_t final_byte;
    named key;
};
inline constexpr final_key finals[] = {
    {'A', named::up},  {'B', named::down}, {'C', named::right}, {'D', named::left},
    {'H', named::home}, {'F', named::end},  {'P', named::f1},    {'Q', named::f2},
    {'R', named::f3},  {'S', named::f4},   {'Z', named::backtab},
};

// Final byte of CSI / SS3 forms without a number (CSI A, SS3 P, ...).
constexpr named by_final(std::uint8_t f) {
    for (const final_key& fk : finals)
        if (fk.final_byte == f) return fk.key;
    return named::none;
}

// CSI n ~ (VT220, xterm, rxvt, PuTTY and the Linux console): 1 and 7 are
// Home, 4 and 8 End (VT220 Find/Select, rxvt); 11 to 15 are F1 to F5 of
// rxvt and the older xterms; the gaps at 16 and 22 are the VT220's own.
struct tilde_key {
    int number;
    named key;
};
inline constexpr tilde_key tilde_numbers[] = {
    {1, named::home},  {2, named::ins},  {3, named::del},  {4, named::end},  {5, named::pgup},
    {6, named::pgdn},  {7, named::home}, {8, named::end},  {11, named::f1},  {12, named::f2},
    {13, named::f3},   {14, named::f4},  {15, named::f5},  {17, named::f6},  {18, named::f7},
    {19, named::f8},   {20, named::f9},  {21, named::f10}, {23, named::f11}, {24, named::f12},
};

// The number of the CSI n ~ forms.
constexpr named by_tilde_number(int n) {
    for (const tilde_key& tk : tilde_numbers)
        if (tk.number == n) return tk.key;
    return named::none;
}

// The key code getkey gives for a keystroke word: an ordinary key its
// character, an extended key 128 + its scan code, kept to 8 bits.
constexpr int code_of(std::uint16_t w) { return ((w & 0xFF) == 0 ? (w >> 8) | 128 : w) & 0xFF; }

}  // namespace keys
