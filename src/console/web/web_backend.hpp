// The console in a web page, compiled to WebAssembly: the screen drawn
// into the page's #screen element, keystrokes from keydown events, tones
// through Web Audio. The key wait is an await (Asyncify): while the
// calculator waits for a key the page runs nothing at all.
#pragma once

#include "console/backend.hpp"

class web_backend : public console_backend {
public:
    void present(const pc_screen& s) override;
    void poll_input() override;
    void wait_input(const pc_screen& s) override;
    void tone(int hz) override;
    void tone_off() override;
    void sleep_ms(const pc_screen& s, int ms) override;
    // A page cannot end: the last screen stays, a line on row 16 says that
    // a key starts again, and that key reloads the page.
    [[noreturn]] void leave(const pc_screen& s, int status) override;
};
