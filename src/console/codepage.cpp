/*
 * Two tables, indexed by the byte, carry the translation between code page 437 and Unicode. Output
 * goes byte by byte through append_glyph, which encodes what cp437_to_unicode gives it or falls
 * back to ASCII. Input goes the other way: cp437_from_utf8 decodes each sequence and looks its
 * code point up with unicode_to_cp437. Apart from the constant tables nothing is kept between
 * calls.
 */
#include "console/codepage.hpp"

namespace {
// 0x00 .. 0x1F and 0x7F show the PC's pictures; 0x20 .. 0x7E are ASCII.
constexpr char16_t low[32] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
    0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
};
// Entry i belongs to byte 0x80 + i; both lookups depend on that order.
constexpr char16_t high[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// ASCII stand-ins for the glyphs the calculator draws; anything else of
// the upper half shows as '?'.
char ascii_stand_in(std::uint8_t b) {
    switch (b) {
    case 0xDB: return '#';
    case 0xDF: return '"';
    case 0xDC: return '_';
    case 0xC4: case 0xCD: return '-';
    case 0xB3: case 0xBA: return '|';
    case 0xFA: case 0xF9: return '.';
    case 0xEE: return 'e';
    case 0xF3: return '<';
    case 0xF2: return '>';
    case 0xFF: return ' ';
    default: return '?';
    }
}
}  // namespace

char32_t cp437_to_unicode(std::uint8_t b) {
    if (b < 0x20) return low[b];
    if (b == 0x7F) return 0x2302;
    if (b < 0x80) return b;
    return high[b - 0x80];
}

// The pictures below 0x20 and the one at 0x7F are not searched, so U+263A gives -1 although byte
// 0x01 shows it; control characters such as a newline give -1 too.
int unicode_to_cp437(char32_t cp) {
    if (cp >= 0x20 && cp < 0x7F) return static_cast<int>(cp);
    for (int b = 0x80; b < 0x100; ++b)
        if (high[b - 0x80] == cp) return b;
    return -1;
}

void append_glyph(std::string& out, std::uint8_t b, bool utf8) {
    if (b >= 0x20 && b < 0x7F) { out += static_cast<char>(b); return; }
    if (!utf8) {
        out += b < 0x80 ? ' ' : ascii_stand_in(b);
        return;
    }
    char32_t cp = cp437_to_unicode(b);
    // Only byte 0x00, shown as a blank, gets here with a code point below 0x80. No table entry
    // exceeds 0xFFFF, so three bytes are enough: 0xC4 is U+2500 and becomes E2 94 80.
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string cp437_from_utf8(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        auto skip_broken = [&] {  // one '?' for the lead byte and whatever follows it of the sequence
            out += '?';
            ++i;
            while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
        };
        // Tested before the continuation bytes are read, so that a sequence cut off at the end of
        // the text is not read past it.
        if (length == 0 || i + length > text.size()) {
            skip_broken();
            continue;
        }
        // The shift leaves the lead byte's payload bits: 0x1F for two bytes, 0x0F for three, 0x07
        // for four. C3 A9 gives 3, then 3 << 6 | 0x29 = 0xE9, which is byte 0x82.
        char32_t cp = length == 1 ? lead : lead & (0x7Fu >> length);
        bool broken = false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            broken = broken || (next & 0xC0) != 0x80;
            cp = (cp << 6) | (next & 0x3F);
        }
        // Only the lead byte and continuation bytes are dropped: C3 41 gives '?' and the A is
        // still read as a character of its own.
        if (broken) {
            skip_broken();
            continue;
        }
        const int byte = unicode_to_cp437(cp);
        out += byte < 0 ? '?' : static_cast<char>(byte);
        i += length;
    }
    return out;
}
