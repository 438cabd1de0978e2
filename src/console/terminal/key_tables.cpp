/*
 * Turns bytes and named keys into keystroke words by searching small constant tables, with no
 * state kept between calls. A plain or Alt character finds its scan code by its position in a
 * keyboard row. An escape sequence takes two steps: its final byte or number is first mapped to a
 * named key, which is then combined with the modifiers to pick a scan code. Failure at either step
 * ends as word 0, which the decoder's emit drops, so callers pass results on unchecked.
 */
#include "console/terminal/key_tables.hpp"

#include <cstring>

namespace keys {
namespace {

// US layout: one row of keys each, from its first scan code.
struct key_row {
    std::uint8_t first_scan;
    const char* plain;
    const char* shifted;
};
// A key's offset in either string is added to first_scan, so both strings of a row must list the
// keys in the same order, without gaps.
constexpr key_row rows[] = {
    {0x02, "1234567890-=", "!@#$%^&*()_+"},
    {0x10, "qwertyuiop[]", "QWERTYUIOP{}"},
    {0x1E, "asdfghjkl;'`", "ASDFGHJKL:\"~"},
    {0x2B, "\\zxcvbnm,./", "|ZXCVBNM<>?"},
    {0x39, " ", " "},
};

std::uint8_t scan_of_char(std::uint8_t c) {
    for (const key_row& r : rows) {
        // For 'e', offset 2 in the row from 0x10 gives 0x12. The test of c is needed because
        // strchr finds the terminating zero when asked for character 0.
        if (const char* p = std::strchr(r.plain, c); p && c) return static_cast<std::uint8_t>(r.first_scan + (p - r.plain));
        if (const char* p = std::strchr(r.shifted, c); p && c) return static_cast<std::uint8_t>(r.first_scan + (p - r.shifted));
    }
    return 0;
}

constexpr std::uint16_t word(std::uint8_t scan, std::uint8_t ch) { return static_cast<std::uint16_t>(scan << 8 | ch); }

// Plain, shifted, with Ctrl, with Alt.
struct variants {
    named key;
    std::uint8_t plain, shift, ctrl, alt;
};
// Where the shift column repeats the plain one, as for the arrows, Shift makes no difference to
// the word.
constexpr variants named_keys[] = {
    {named::up, 0x48, 0x48, 0x8D, 0x98},    {named::down, 0x50, 0x50, 0x91, 0xA0},
    {named::left, 0x4B, 0x4B, 0x73, 0x9B},  {named::right, 0x4D, 0x4D, 0x74, 0x9D},
    {named::home, 0x47, 0x47, 0x77, 0x97},  {named::end, 0x4F, 0x4F, 0x75, 0x9F},
    {named::pgup, 0x49, 0x49, 0x84, 0x99},  {named::pgdn, 0x51, 0x51, 0x76, 0xA1},
    {named::ins, 0x52, 0x52, 0x92, 0xA2},   {named::del, 0x53, 0x53, 0x93, 0xA3},
    {named::f1, 0x3B, 0x54, 0x5E, 0x68},    {named::f2, 0x3C, 0x55, 0x5F, 0x69},
    {named::f3, 0x3D, 0x56, 0x60, 0x6A},    {named::f4, 0x3E, 0x57, 0x61, 0x6B},
    {named::f5, 0x3F, 0x58, 0x62, 0x6C},    {named::f6, 0x40, 0x59, 0x63, 0x6D},
    {named::f7, 0x41, 0x5A, 0x64, 0x6E},    {named::f8, 0x42, 0x5B, 0x65, 0x6F},
    {named::f9, 0x43, 0x5C, 0x66, 0x70},    {named::f10, 0x44, 0x5D, 0x67, 0x71},
    {named::f11, 0x85, 0x87, 0x89, 0x8B},   {named::f12, 0x86, 0x88, 0x8A, 0x8C},
    {named::backtab, 0x0F, 0x0F, 0x94, 0xA5},
};

struct final_key {
    std::uint8_t final_byte;
    named key;
};
constexpr final_key finals[] = {
    {'A', named::up},  {'B', named::down}, {'C', named::right}, {'D', named::left},
    {'H', named::home}, {'F', named::end},  {'P', named::f1},    {'Q', named::f2},
    {'R', named::f3},  {'S', named::f4},   {'Z', named::backtab},
};

// CSI n ~ (VT220, xterm, rxvt, PuTTY and the Linux console): 1 and 7 are
// Home, 4 and 8 End (VT220 Find/Select, rxvt); 11 to 15 are F1 to F5 of
// rxvt and the older xterms; the gaps at 16 and 22 are the VT220's own.
struct tilde_key {
    int number;
    named key;
};
constexpr tilde_key tilde_numbers[] = {
    {1, named::home},  {2, named::ins},  {3, named::del},  {4, named::end},  {5, named::pgup},
    {6, named::pgdn},  {7, named::home}, {8, named::end},  {11, named::f1},  {12, named::f2},
    {13, named::f3},   {14, named::f4},  {15, named::f5},  {17, named::f6},  {18, named::f7},
    {19, named::f8},   {20, named::f9},  {21, named::f10}, {23, named::f11}, {24, named::f12},
};

}  // namespace

std::uint16_t ascii_word(std::uint8_t b) {
    switch (b) {
    case 0x00: return word(0x03, 0);     // Ctrl-@ is an extended key on the PC
    // Both bytes give 0x0E08, so Ctrl-H, which is byte 0x08, cannot be told from Backspace.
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
    // A control byte takes the scan code of its letter but keeps its own value as the character:
    // byte 3 is 'c', scan 0x2E, giving 0x2E03.
    if (b >= 1 && b <= 26) return word(scan_of_char(static_cast<std::uint8_t>('a' + b - 1)), b);
    // Without this, byte 0xC4 would find no scan code yet give the nonzero word 0x00C4, which emit
    // would queue as a key.
    if (b >= 0x80) return 0;
    return word(scan_of_char(b), b);
}

std::uint16_t alt_word(std::uint8_t b) {
    if (b >= 'A' && b <= 'Z') b = static_cast<std::uint8_t>(b - 'A' + 'a');
    if (b >= 'a' && b <= 'z') return word(scan_of_char(b), 0);
    // Alt with the top row 1 .. = gives scan codes 0x78 .. 0x83.
    const char* top = "1234567890-=";
    // '=' at offset 11 gives 0x8300. A zero byte would match the terminator at offset 12 and give
    // 0x84, the scan code of Ctrl-PgUp, hence the test of b.
    if (const char* p = std::strchr(top, b); p && b) return word(static_cast<std::uint8_t>(0x78 + (p - top)), 0);
    return 0;
}

std::uint16_t alt_control_word(std::uint8_t c) {
    switch (c) {
    case 0x1B: return word(0x01, 0);
    case 0x0D: case 0x0A: return word(0x1C, 0);
    case 0x09: return word(0xA5, 0);
    case 0x08: case 0x7F: return word(0x0E, 0);
    default: return 0;
    }
}

std::uint16_t named_word(named k, int mods) {
    for (const variants& v : named_keys) {
        if (v.key != k) continue;
        if (k == named::backtab) return word(v.plain, 0);
        // One modifier wins, Ctrl before Alt before Shift: F1 with mods 5 (Ctrl and Shift) gives
        // 0x5E00, the same as Ctrl alone.
        std::uint8_t scan = (mods & mod_ctrl) ? v.ctrl : (mods & mod_alt) ? v.alt : (mods & mod_shift) ? v.shift : v.plain;
        return word(scan, 0);
    }
    // named::none has no row in the table, so an unknown sequence ends up here.
    return 0;
}

named by_final(std::uint8_t f) {
    for (const final_key& fk : finals)
        if (fk.final_byte == f) return fk.key;
    return named::none;
}

named by_tilde_number(int n) {
    for (const tilde_key& tk : tilde_numbers)
        if (tk.number == n) return tk.key;
    // Numbers in the gaps, such as 16, and those past 24 come here.
    return named::none;
}

}  // namespace keys
