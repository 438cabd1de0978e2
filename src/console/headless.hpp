// A console with no terminal, for tests: keystrokes come from a script,
// tones and delays are recorded, nothing waits.
#pragma once

#include "console/backend.hpp"

#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

// Thrown out of a key wait when the script has run out of keystrokes.
struct headless_script_end {};
// Thrown by console_exit: the program ended with this status.
struct headless_exit {
    int status;
};

struct recorded_tone {
    int hz, ms;
    bool operator==(const recorded_tone&) const = default;
};

class headless_backend : public console_backend {
public:
    std::deque<std::uint16_t> script;   // keystroke words still to be typed
    std::vector<recorded_tone> tones;   // each tone with the time it sounded
    std::vector<int> delays;            // every delay asked for, in ms
    int waits = 0;                      // key waits (idle calls and blocking reads)
    // Called at every key wait, before the next keystroke is typed.
    std::function<void(const pc_screen&)> on_wait;

    void type(std::uint16_t word) { script.push_back(word); }

    void present(const pc_screen&) override {}
    void poll_input() override {}
    void wait_input(const pc_screen& s) override;
    void tone(int hz) override;
    void tone_off() override;
    void sleep_ms(const pc_screen& s, int ms) override;
    [[noreturn]] void leave(const pc_screen& s, int status) override;

private:
    int sounding_hz_ = 0, sounding_ms_ = 0;
};
