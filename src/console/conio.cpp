/*
 * Emulates a text console on one in-memory screen: the output calls change only g_screen, which is
 * handed to the backend when the program waits for a key, delays or exits. Keystrokes travel the
 * other way, from the backend into the type-ahead buffer, where bioskey takes them. console_attach
 * has to run before any call that waits, polls, sounds or exits, since these go straight to the
 * backend it sets. Cursor and colours live in g_screen too, so each output call carries on from
 * the last one.
 */
#include "console/conio.hpp"

#include "console/biosbuff.hpp"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
pc_screen g_screen;
console_backend* g_backend = nullptr;

bool on_screen(int c, int r) { return c >= 1 && c <= screen_cols && r >= 1 && r <= screen_rows; }

// With both corners on the screen and in order, every cell between them is on it too, so the copy
// loops need no check of their own.
bool rect_on_screen(int l, int t, int r, int b) {
    return on_screen(l, t) && on_screen(r, b) && l <= r && t <= b;
}

void put_text(const char* p, int n) {
    for (int i = 0; i < n; ++i) screen_put(g_screen, static_cast<std::uint8_t>(p[i]));
}
}  // namespace

void console_attach(console_backend* b) {
    g_backend = b;
    g_screen = pc_screen{};
    bios_keyboard_reset();
}

pc_screen& console_screen() { return g_screen; }

void textcolor(int c) { g_screen.attr = static_cast<std::uint8_t>((g_screen.attr & 0xF0) | (c & 0x0F)); }

// Only three bits are kept, so the top bit of the attribute is cleared: colour 9 over attribute
// 0x07 gives 0x17.
void textbackground(int c) {
    g_screen.attr = static_cast<std::uint8_t>((g_screen.attr & 0x0F) | ((c & 0x07) << 4));
}

void gotoxy(int col, int row) {
    if (!on_screen(col, row)) return;
    g_screen.col = col;
    g_screen.row = row;
}

int wherex() { return g_screen.col; }
int wherey() { return g_screen.row; }

// The conversions are handed to the C library one at a time, with the #
// flag taken out: on %d and %s it is not defined, and on %f with a
// precision it changes nothing. One conversion gives at most 511
// characters (a screen row is 80); literal text is copied whole.
namespace {
// The widest field or longest precision a conversion is given: what the
// output buffer holds, far wider than the screen.
constexpr long max_field = 511;
}  // namespace

int cprintf(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    int written = 0;
    char one_conv[32], out[512];
    for (const char* p = fmt; *p;) {
        if (*p != '%') {
            const char* q = std::strchr(p, '%');
            int n = q ? static_cast<int>(q - p) : static_cast<int>(std::strlen(p));
            put_text(p, n);
            written += n;
            p += n;
            continue;
        }
        // %[flags][width][.precision][l]conversion. Every flag and digit
        // is read, however many there are, so that the conversion and its
        // argument stay paired; the format handed to snprintf keeps each flag once
        // and the numbers clamped to what the output buffer can hold.
        const char* start = p++;
        char flags[8] = {};
        int flag_count = 0;
        // strchr also finds the terminating zero, so the test of *p keeps the loop from running
        // past the end of the format.
        while (*p && std::strchr("-#+ 0", *p)) {
            if (*p != '#' && !std::strchr(flags, *p) && flag_count < 4) flags[flag_count++] = *p;
            ++p;
        }
        // Clamping after each digit keeps v from overflowing: 9999 goes 9, 99, 511, 511. With no
        // digit the result is 0, so "%.f" has precision 0.
        auto number = [&p] {
            long v = 0;
            while (*p >= '0' && *p <= '9') v = std::min(v * 10 + (*p++ - '0'), max_field);
            return v;
        };
        const bool has_width = *p >= '0' && *p <= '9';
        const long width = number();
        long precision = -1;
        if (*p == '.') {
            ++p;
            precision = number();
        }
        // At its longest this is a percent sign, four flags, a three-digit width, a point with
        // three digits, two letters and the final zero: 15 characters, within one_conv.
        int k = std::snprintf(one_conv, sizeof one_conv, "%%%s", flags);
        if (has_width) k += std::snprintf(one_conv + k, sizeof one_conv - static_cast<std::size_t>(k), "%ld", width);
        if (precision >= 0)
            k += std::snprintf(one_conv + k, sizeof one_conv - static_cast<std::size_t>(k), ".%ld", precision);
        bool is_long = false;
        if (*p == 'l') { is_long = true; ++p; }
        // At the end of the format p stays on the zero, so that the outer loop stops and a lone %
        // is shown as text.
        char conv = *p ? *p++ : '\0';
        int n = 0;
        switch (conv) {
        case 'd': case 'i':
            one_conv[k++] = 'l'; one_conv[k++] = 'd'; one_conv[k] = '\0';
            // An int is widened to long so that one format serves both; va_arg must still name the
            // type the caller passed, or later arguments would be read wrongly.
            n = std::snprintf(out, sizeof out, one_conv, is_long ? va_arg(ap, long) : static_cast<long>(va_arg(ap, int)));
            break;
        case 'u': case 'x': case 'X':
            one_conv[k++] = 'l'; one_conv[k++] = conv; one_conv[k] = '\0';
            n = std::snprintf(out, sizeof out, one_conv,
                              is_long ? va_arg(ap, unsigned long) : static_cast<unsigned long>(va_arg(ap, unsigned)));
            break;
        case 'f': case 'e': case 'g':
            one_conv[k++] = conv; one_conv[k] = '\0';
            n = std::snprintf(out, sizeof out, one_conv, va_arg(ap, double));
            break;
        case 's': {
            one_conv[k++] = 's'; one_conv[k] = '\0';
            const char* s = va_arg(ap, const char*);
            n = std::snprintf(out, sizeof out, one_conv, s ? s : "");
            break;
        }
        case 'c':
            out[0] = static_cast<char>(va_arg(ap, int));
            n = 1;
            break;
        case '%':
            out[0] = '%';
            n = 1;
            break;
        default:  // not a conversion: shown as it stands, however long
            n = static_cast<int>(p - start);
            put_text(start, n);
            written += n;
            continue;
        }
        if (n < 0) n = 0;
        // snprintf returns the length the full text would have had; a longer one was cut to 511
        // characters, and copying more would read past the buffer.
        if (n > static_cast<int>(sizeof out) - 1) n = sizeof out - 1;
        put_text(out, n);
        written += n;
    }
    va_end(ap);
    return written;
}

int putch(int ch) {
    screen_put(g_screen, static_cast<std::uint8_t>(ch));
    return ch & 0xFF;
}

void clrscr() {
    for (auto& row : g_screen.cells)
        for (pc_cell& c : row) c = pc_cell{' ', g_screen.attr};
    g_screen.col = g_screen.row = 1;
}

void clreol() {
    for (int c = g_screen.col; c <= screen_cols; ++c) g_screen.at(c, g_screen.row) = pc_cell{' ', g_screen.attr};
}

// buf must hold 2 bytes for each cell: 10 columns by 3 rows take 60.
int gettext(int left, int top, int right, int bottom, void* buf) {
    if (!rect_on_screen(left, top, right, bottom)) return 0;
    auto* out = static_cast<std::uint8_t*>(buf);
    for (int r = top; r <= bottom; ++r)
        for (int c = left; c <= right; ++c) {
            *out++ = g_screen.at(c, r).ch;
            *out++ = g_screen.at(c, r).attr;
        }
    return 1;
}

int puttext(int left, int top, int right, int bottom, const void* buf) {
    if (!rect_on_screen(left, top, right, bottom)) return 0;
    const auto* in = static_cast<const std::uint8_t*>(buf);
    for (int r = top; r <= bottom; ++r)
        for (int c = left; c <= right; ++c) {
            g_screen.at(c, r) = pc_cell{in[0], in[1]};
            in += 2;
        }
    return 1;
}

void sound(int hz) { g_backend->tone(hz); }
void nosound() { g_backend->tone_off(); }
void delay(int ms) { g_backend->sleep_ms(g_screen, ms); }

int bioskey(int cmd) {
    if (cmd == 1) {
        g_backend->poll_input();
        if (!bios_keyboard_waiting()) return 0;
        int w = bios_keyboard_peek();
        // A waiting keystroke word of 0, as stuffkey(0) stores, would look like no key, so it is
        // reported as -1.
        return w ? w : -1;
    }
    while (!bios_keyboard_waiting()) g_backend->wait_input(g_screen);
    // The wait may return with the buffer still empty, hence the loop before this.
    return bios_keyboard_take();
}

int int86(int intno, union REGS* in, union REGS* out) {
    std::uint16_t ax;
    std::memcpy(&ax, &in->x.ax, sizeof ax);
    const int function = ax >> 8;  // AH
    if (intno == 0x16 && function == 0) {
        out->x.ax = static_cast<std::uint16_t>(bioskey(0));
        return out->x.ax;
    }
    // in and out may be the same union, and memcpy must not be given overlapping areas.
    if (out != in) std::memcpy(out, in, sizeof *out);
    return ax;
}

void dos_idle() { g_backend->wait_input(g_screen); }

void console_exit(int status) {
    g_backend->leave(g_screen, status);
    std::abort();  // leave never returns
}
