// Code page 437, the character set of the PC text screen, and its
// Unicode equivalents: how terminals and pages show it, and how texts
// kept in UTF-8 are put on it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Unicode code point of a code page 437 byte (0x00 shows as a blank).
char32_t cp437_to_unicode(std::uint8_t b);
// The byte of a code point; -1 when code page 437 has no such character.
int unicode_to_cp437(char32_t cp);
// Appends the glyph of byte b: its UTF-8 form, or a readable ASCII
// stand-in when the terminal does not speak UTF-8.
void append_glyph(std::string& out, std::uint8_t b, bool utf8);
// A UTF-8 text in code page 437, for the screen: each character that the
// code page has becomes its byte, any other (or a broken sequence) '?'.
std::string cp437_from_utf8(std::string_view text);
