// The keyboard type-ahead buffer of the BIOS data area, emulated: the head
// word at offset 001Ah, the tail word at 001Ch and 16 keystroke slots from
// 001Eh to 003Dh, each word little-endian (character code in the low byte,
// scan code in the high byte). It holds at most 15 keystrokes; a pointer
// that passes the last slot wraps to 001Eh.
#pragma once

#include <cstdint>

// Puts the key code k into the buffer so that a later keyboard read returns
// it: a code with bit 7 set becomes an extended keystroke (scan code k & 0x7F,
// character 0); any other value is stored as the keystroke word itself.
// Stores nothing when the buffer is full.
void stuffkey(int k);
// Discards every keystroke waiting in the buffer.
void clear_biosbuff();

// The keyboard interrupt's side: puts a keystroke word on at the tail;
// false (nothing stored) when the buffer is full.
bool bios_keyboard_put(std::uint16_t word);
bool bios_keyboard_full();
// The reader's side: whether a keystroke waits, the one at the head, and
// taking it off.
bool bios_keyboard_waiting();
std::uint16_t bios_keyboard_peek();
std::uint16_t bios_keyboard_take();
// The buffer empty, as at power-on (console_attach does this too).
void bios_keyboard_reset();
// A word of the emulated data area by its offset (001Ah to 003Dh), as a
// program reading the data area would see it.
std::uint16_t bios_data_word(int offset);
