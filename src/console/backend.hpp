// What the console needs from the machine underneath: somewhere to show the
// virtual screen, a source of keystrokes, a speaker and a clock. Three
// backends implement it: the real terminal, a headless one for tests, and
// the browser.
#pragma once

#include "console/screen.hpp"

class console_backend {
public:
    virtual ~console_backend() = default;

    // Shows the virtual screen as it now stands.
    virtual void present(const pc_screen& s) = 0;
    // Plays the keyboard interrupt without waiting: puts the keystrokes that
    // have arrived into the type-ahead buffer while it has room.
    virtual void poll_input() = 0;
    // Shows the screen, then blocks until the type-ahead buffer holds a
    // keystroke (or, for the terminal, until something else needs the
    // program's attention; callers loop).
    virtual void wait_input(const pc_screen& s) = 0;
    // Speaker on at hz, speaker off.
    virtual void tone(int hz) = 0;
    virtual void tone_off() = 0;
    // Waits ms milliseconds, showing the screen first.
    virtual void sleep_ms(const pc_screen& s, int ms) = 0;
    // Ends the program with this exit status, the screen left as it is.
    [[noreturn]] virtual void leave(const pc_screen& s, int status) = 0;
};
