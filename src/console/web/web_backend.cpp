#include "console/web/web_backend.hpp"

#include "console/biosbuff.hpp"
#include "console/codepage.hpp"
#include "console/palette.hpp"
#include "console/key_tables.hpp"

#include <emscripten.h>

// The page's side lives in page.js (the KarvoPage object); these are the
// calls into it. Each start of the program is an instance of its own: the
// page is told which one speaks (Module, in the instance's scope).
EM_JS(void, page_present, (const void* cells, int col, int row), {
    KarvoPage.present(Module, HEAPU8.subarray(cells, cells + 4000), col, row);
});
EM_JS(int, page_take_key, (), { return KarvoPage.takeKey(); });
EM_ASYNC_JS(void, page_wait_key, (), { await KarvoPage.waitKey(); });
EM_JS(void, page_tone, (int hz), { KarvoPage.tone(hz); });
EM_ASYNC_JS(void, page_sleep, (int ms), { await new Promise(resolve => setTimeout(resolve, ms)); });
EM_ASYNC_JS(void, page_restart_after_key, (), { await KarvoPage.restartAfterKey(); });

// What page.js asks of the program: the keystroke word of a plain ASCII
// byte, of Alt with a letter or digit and of a named key (the key table),
// the browser's name of each named key, the Unicode glyph of a code page
// byte, and a PC colour as 0xRRGGBB. page.js names the keys by their
// number in keys::named.
extern "C" {
// The browser's name (KeyboardEvent.code) of the key of keys::named by its
// number, "" where the browser keeps it, nullptr past the last.
EMSCRIPTEN_KEEPALIVE const char* karvo_named_code(int key) {
    if (key <= static_cast<int>(keys::named::none) || key > static_cast<int>(keys::named::backtab)) return nullptr;
    const char* code = keys::browser_code(static_cast<keys::named>(key));
    return code ? code : "";
}
EMSCRIPTEN_KEEPALIVE int karvo_ascii_word(int byte) { return keys::ascii_word(static_cast<std::uint8_t>(byte)); }
EMSCRIPTEN_KEEPALIVE int karvo_alt_word(int byte) { return keys::alt_word(static_cast<std::uint8_t>(byte)); }
// A key of keys::named by its number, with the modifiers held (Ctrl, Alt,
// Shift); 0 for no such key.
EMSCRIPTEN_KEEPALIVE int karvo_named_word(int key, int ctrl, int alt, int shift) {
    if (key <= static_cast<int>(keys::named::none) || key > static_cast<int>(keys::named::backtab)) return 0;
    const int mods = (ctrl ? keys::mod_ctrl : 0) | (alt ? keys::mod_alt : 0) | (shift ? keys::mod_shift : 0);
    return keys::named_word(static_cast<keys::named>(key), mods);
}
EMSCRIPTEN_KEEPALIVE int karvo_glyph(int byte) { return static_cast<int>(cp437_to_unicode(static_cast<std::uint8_t>(byte))); }
EMSCRIPTEN_KEEPALIVE int karvo_colour(int colour) { return static_cast<int>(pc_palette[colour & 15]); }
}

void web_backend::present(const pc_screen& s) { page_present(s.cells, s.col, s.row); }

void web_backend::poll_input() {
    while (!bios_keyboard_full()) {
        const int word = page_take_key();
        if (!word) break;
        bios_keyboard_put(static_cast<std::uint16_t>(word));
    }
}

void web_backend::wait_input(const pc_screen& s) {
    poll_input();
    if (bios_keyboard_waiting()) return;
    present(s);
    page_wait_key();
    poll_input();
}

void web_backend::tone(int hz) { page_tone(hz); }

void web_backend::tone_off() { page_tone(0); }

void web_backend::sleep_ms(const pc_screen& s, int ms) {
    present(s);
    page_sleep(ms);
}

void web_backend::leave(const pc_screen& s, int) {
    page_tone(0);
    present(s);
    for (;;) page_restart_after_key();
}
