// The console on a real Unix terminal.
//
// Our own thin layer on termios rather than curses: curses' end of session
// moves the cursor to the bottom row and leaves the alternate screen, while
// the calculator must leave its last screen in place with the cursor where
// it put it; and curses does not decode Alt as ESC + letter into PC scan
// codes. The screen is drawn at the top-left of the normal screen.
#pragma once

#include "console/backend.hpp"
#include "console/terminal/key_decoder.hpp"
#include "console/terminal/signals.hpp"
#include "console/terminal/writer.hpp"

#include <cstddef>
#include <memory>
#include <string>

// What the program asks of the terminal beyond its screen.
struct terminal_options {
    int exit_row = 25;  // where the cursor is left when a signal ends the program
    // The program's exit keys, by key code, and their names: they leave
    // from the notice of a terminal too small too.
    bool (*is_exit_key)(int key_code) = nullptr;
    std::string exit_keys_text = "Ctrl-C";
    terminal_palette palette = terminal_palette::own;
};

class terminal_backend : public console_backend {
public:
    // The most bytes one read of the terminal takes.
    static constexpr std::size_t read_chunk = 64;

    // The terminal on standard input and output, switched to raw mode and
    // cleared; nullptr, with the reason in why, when there is no usable
    // terminal (nothing is written to it then).
    static std::unique_ptr<terminal_backend> open(std::string& why, const terminal_options& options);
    ~terminal_backend() override;

    void present(const pc_screen& s) override;
    void poll_input() override;
    void wait_input(const pc_screen& s) override;
    void tone(int hz) override;
    void tone_off() override {}
    void sleep_ms(const pc_screen& s, int ms) override;
    [[noreturn]] void leave(const pc_screen& s, int status) override;

private:
    terminal_backend(int in, int out, bool utf8, int esc_delay, const terminal_options& options, bool xterm);
    void pump(bool block);
    void read_input();
    void transfer();
    void write_all(const std::string& bytes);
    // Signals woke the key wait: however many came, the screen is redrawn
    // at most once, for the latest size.
    void on_signals(const signal_events& e);
    // Measures the terminal: below 80 x 23 the screen gives way to a
    // notice, and only the exit keys are taken until it is large enough
    // again; at 24 or 23 rows the screen is shown without its last rows.
    void check_size();
    void redraw_all();
    // Modes back, the terminal left as the calculator's screen or the
    // notice left it, and the program ends.
    [[noreturn]] void restore_and_exit(const char* last_bytes, int status);
    [[noreturn]] void quit_from_notice();

    int in_, out_;
    terminal_options options_;
    bool xterm_;  // TERM names xterm itself: its Alt-key modes are asked for
    int wake_fd_ = -1;
    bool too_small_ = false;
    const pc_screen* screen_ = nullptr;  // the screen last shown
    screen_writer writer_;
    key_decoder decoder_;
    long long mark_ms_ = 0;   // up to when the decoder has heard of the silence
    int cooked_left_ = 0;     // typed-ahead bytes whose line feed is an Enter
};
