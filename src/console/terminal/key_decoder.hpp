// Terminal input bytes to PC keystroke words (scan code in the high byte,
// character in the low byte, character 0 for an extended key).
//
// The decoder does no I/O and reads no clock: the caller feeds it bytes as
// they arrive and tells it how long the line has really been silent (time
// the program spent busy while bytes waited unread is not silence). An
// incomplete sequence waits for more bytes; after esc_delay_ms of silence a
// lone ESC is the Esc key and any other incomplete sequence is dropped.
//
// Its state is explicit and bounded: sequences it does not know, terminal
// strings (OSC, DCS, SOS, PM, APC), mouse reports and CSI of any length
// are swallowed whole without storing them. No character outside ASCII is
// a key: the calculator gives none a meaning, and in code page 437 many of
// them would coincide with the codes of extended keys. Nor is any raw byte
// from 0x80 to 0x9F a control: none of the 8-bit introducers (CSI, SS3,
// DCS, OSC ...) starts anything, since no terminal is asked to send them
// and in a UTF-8 locale they are not characters at all.
//
// ESC followed at once by a control byte or by another escape sequence is
// Alt with that key (Alt-Tab, Alt-Enter, Alt-Esc, Alt-Backspace, the
// Alt-arrows), or nothing where the PC has no such keystroke; only silence
// makes a lone ESC the Esc key. A lone line feed is Enter. The kitty
// keyboard protocol's CSI ... u keys are read too.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

class key_decoder {
public:
    // A terminal string left unterminated for this long (or the Esc delay,
    // if longer) is given up, so that a stray introducer cannot swallow
    // the keys typed after it for ever.
    static constexpr int string_timeout_ms = 1000;

    explicit key_decoder(int esc_delay_ms = 25) : esc_delay_ms_(esc_delay_ms) {}

    // One byte from the terminal.
    void feed(std::uint8_t byte);
    void feed(const std::string& bytes) {
        for (char c : bytes) feed(static_cast<std::uint8_t>(c));
    }
    // ms milliseconds of real silence have passed since the last byte.
    void elapse(int ms);

    bool has_word() const { return !words_.empty(); }
    std::uint16_t pop_word();
    // True while an incomplete sequence waits: the caller should come back
    // after ms_to_timeout() of silence at the latest.
    bool waiting() const { return state_ != state::ground; }
    int ms_to_timeout() const;

private:
    enum class state : std::uint8_t {
        ground,         // between keys
        utf8,           // inside a multi-byte character, skipping it
        escape,         // after ESC
        alt_escape,     // after ESC ESC: Alt-Esc, or Alt with the sequence that follows
        csi,            // ESC [ or CSI, collecting parameters
        csi_linux,      // ESC [ [, the Linux console's F1 to F5
        mouse,          // ESC [ M, skipping the three bytes of an X10 report
        ss3,            // ESC O, collecting a modifier
        string_start,   // ESC P, X, ], ^ or _: a string, or Alt with that key
        string,         // inside a terminal string, up to its terminator
        string_escape,  // ESC inside a string: ST, or the start of a key
    };
    static constexpr int max_params = 16;

    void ground(std::uint8_t b);
    void after_escape(std::uint8_t b);
    void in_csi(std::uint8_t b);
    void begin_csi();
    void begin_ss3();
    void in_ss3(std::uint8_t b);
    void in_string(std::uint8_t b);
    void time_out();
    int limit_ms() const;
    void emit(std::uint16_t word) {
        if (word) words_.push_back(word);
    }

    state state_ = state::ground;
    int skip_ = 0;                 // continuation or report bytes still to skip
    std::uint8_t introducer_ = 0;  // the letter after ESC that began a string
    char params_[max_params];      // CSI parameter bytes
    int param_count_ = 0;
    bool params_lost_ = false;     // too many, or intermediates: not a key
    int ss3_mods_ = 0;
    bool alt_ = false;             // the sequence being read came after an extra ESC
    std::deque<std::uint16_t> words_;
    int esc_delay_ms_;
    int silent_ms_ = 0;
};

// Reads the ESCDELAY setting (milliseconds, as curses programs take it);
// 25 when it is absent or not a number from 0 to 10000.
int esc_delay_from_env(const char* value);
