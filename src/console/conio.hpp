// The PC text console as the calculator calls it: colours, cursor,
// formatted output, rectangles, speaker, delay and the BIOS keyboard
// service. Positions are 1-based (column, row) on the 80 x 25 screen.
#pragma once

#include "console/backend.hpp"
#include "console/screen.hpp"

#include <bit>
#include <cstdint>
#include <type_traits>

// Foreground 0..15 for later output.
void textcolor(int c);
// Background 0..7 for later output; larger values count modulo 8.
void textbackground(int c);
// Moves the cursor; a position off the screen is ignored.
void gotoxy(int col, int row);
int wherex();
int wherey();
// Formatted text at the cursor in the current colours: %s %d %ld %u %x %f
// %e %g with width, precision and the flags - + space 0 (# is read and
// changes nothing), %c, %%. A width or precision above 511 is taken as 511.
// Returns the number of bytes written.
int cprintf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// One code page 437 byte, written as by cprintf.
int putch(int ch);
// Blanks the screen in the current colours; cursor to (1, 1).
void clrscr();
// Blanks from the cursor to the end of its row; the cursor stays.
void clreol();
// Copies the inclusive rectangle into buf, 2 bytes a cell (character, then
// attribute), row by row. Copies nothing and returns 0 when the rectangle
// is not wholly on the screen; 1 otherwise.
int gettext(int left, int top, int right, int bottom, void* buf);
// Writes such a copy back to a rectangle of the same size; 0 when it is not
// wholly on the screen (nothing written), 1 otherwise.
int puttext(int left, int top, int right, int bottom, const void* buf);
// Speaker on at hz; speaker off; a wait of ms milliseconds.
void sound(int hz);
void nosound();
void delay(int ms);
// cmd 0: waits for and removes the next keystroke, returning its word (scan
// code high, character low). cmd 1: non-zero while a keystroke waits (it
// stays waiting), else 0.
int bioskey(int cmd);

// Registers of the BIOS software interrupts, as int86 takes them. The byte
// registers lie over the word registers as on the PC, AL the low byte of
// AX, whatever the byte order of the machine.
struct byte_registers_little_endian { std::uint8_t al, ah, bl, bh, cl, ch, dl, dh; };
struct byte_registers_big_endian { std::uint8_t ah, al, bh, bl, ch, cl, dh, dl; };
union REGS {
    struct { std::uint16_t ax, bx, cx, dx; } x;
    std::conditional_t<std::endian::native == std::endian::little, byte_registers_little_endian,
                       byte_registers_big_endian> h;
};
// Software interrupt. Only the keyboard service 0x16 function 0 (AH = 0,
// read keystroke: waits, returns the word in AX) is provided; anything else
// copies the registers in to out unchanged and returns AX. The registers
// are read as bytes, whichever member the caller filled in.
int int86(int intno, union REGS* in, union REGS* out);
// The DOS idle call made while waiting for a key: lets the machine wait
// for input without spinning.
void dos_idle();

// Ends the program with this exit status, leaving the screen in place.
[[noreturn]] void console_exit(int status);

// Platform set-up: the backend that shows the screen and gives the keys.
// The screen starts blank, light grey on black, cursor at (1, 1), and the
// type-ahead buffer empty.
void console_attach(console_backend* b);
pc_screen& console_screen();
