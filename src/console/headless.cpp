/*
 * Replays a key script and logs tones and delays without waiting; an exhausted script and a
 * program exit both surface as exceptions.
 */
#include "console/headless.hpp"

#include "console/biosbuff.hpp"

void headless_backend::wait_input(const pc_screen& s) {
    ++waits;
    if (on_wait) on_wait(s);
    if (script.empty()) throw headless_script_end{};
    if (bios_keyboard_put(script.front())) script.pop_front();
}

void headless_backend::tone(int hz) {
    tone_off();
    sounding_hz_ = hz;
    sounding_ms_ = 0;
}

// tone(440), sleep_ms(100), tone(880) logs {440, 100} here, because tone first ends the one
// sounding.
void headless_backend::tone_off() {
    if (sounding_hz_) tones.push_back({sounding_hz_, sounding_ms_});
    sounding_hz_ = 0;
}

void headless_backend::sleep_ms(const pc_screen&, int ms) {
    delays.push_back(ms);
    if (sounding_hz_) sounding_ms_ += ms;
}

void headless_backend::leave(const pc_screen&, int status) { throw headless_exit{status}; }
