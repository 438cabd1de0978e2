// Terminal input bytes to PC keystroke words (scan code in the high byte,
// character in the low byte, character 0 for an extended key).
//
// The decoder does no I/O and reads no clock: the caller feeds it bytes as
// they arrive and tells it how long the input has been silent. An
// incomplete sequence waits for more bytes; after esc_delay_ms of silence a
// lone ESC is the Esc key and any other incomplete sequence is dropped.
// Sequences it does not know are swallowed whole.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

class key_decoder {
public:
    explicit key_decoder(int esc_delay_ms = 25) : esc_delay_ms_(esc_delay_ms) {}

    // One byte from the terminal.
    void feed(std::uint8_t byte);
    void feed(const std::string& bytes) {
        for (char c : bytes) feed(static_cast<std::uint8_t>(c));
    }
    // ms milliseconds of silence have passed since the last byte.
    void elapse(int ms);

    bool has_word() const { return !words_.empty(); }
    std::uint16_t pop_word();
    // True while an incomplete sequence waits: the caller should come back
    // after ms_to_timeout() of silence at the latest.
    bool waiting() const { return !pending_.empty(); }
    int ms_to_timeout() const;

private:
    void parse(bool timed_out);
    std::string pending_;
    std::deque<std::uint16_t> words_;
    int esc_delay_ms_;
    int silent_ms_ = 0;
};

// Reads the ESCDELAY setting (milliseconds, as curses programs take it);
// 25 when it is absent or not a number from 0 to 10000.
int esc_delay_from_env(const char* value);
