#include "console/terminal/terminal_backend.hpp"

#include "console/biosbuff.hpp"
#include "console/terminal/raw_mode.hpp"

#include <langinfo.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {
long long now_ms() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000LL + ts.tv_nsec / 1000000;
}

bool locale_is_utf8() {
    std::setlocale(LC_CTYPE, "");
    const char* cs = nl_langinfo(CODESET);
    return cs && (std::strcmp(cs, "UTF-8") == 0 || std::strcmp(cs, "utf8") == 0);
}
}  // namespace

std::unique_ptr<terminal_backend> terminal_backend::open(std::string& why) {
    const char* term = std::getenv("TERM");
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
        why = "needs a terminal on standard input and output (80x25 or larger)";
        return nullptr;
    }
    if (!term || !*term || std::strcmp(term, "dumb") == 0) {
        why = "needs a terminal that understands ANSI escapes (TERM is unset or dumb)";
        return nullptr;
    }
    if (!raw_mode_enter(STDIN_FILENO)) {
        why = "cannot set the terminal's modes";
        return nullptr;
    }
    std::unique_ptr<terminal_backend> b(
        new terminal_backend(STDIN_FILENO, STDOUT_FILENO, locale_is_utf8(), esc_delay_from_env(std::getenv("ESCDELAY"))));
    // Default colours, then clear the whole terminal, as the calculator's
    // first clrscr does to its own screen.
    b->write_all("\x1b[0m\x1b[H\x1b[2J");
    return b;
}

terminal_backend::terminal_backend(int in, int out, bool utf8, int esc_delay)
    : in_(in), out_(out), writer_(utf8), decoder_(esc_delay) {
    mark_ms_ = now_ms();
}

terminal_backend::~terminal_backend() { raw_mode_leave(); }

void terminal_backend::write_all(const std::string& bytes) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(out_, p, left);
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN) continue;
            return;  // the terminal has gone; nothing more to show
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
}

void terminal_backend::present(const pc_screen& s) {
    std::string bytes = writer_.frame(s);
    if (!bytes.empty()) write_all(bytes);
}

// Decoded keystrokes go into the type-ahead buffer while it has room; the
// rest wait in the decoder, and the terminal is not read meanwhile.
void terminal_backend::transfer() {
    while (decoder_.has_word() && !bios_keyboard_full()) bios_keyboard_put(decoder_.pop_word());
}

void terminal_backend::pump(bool block) {
    transfer();
    for (;;) {
        if (block && bios_keyboard_waiting()) return;
        if (decoder_.has_word()) return;  // the buffer is full: the keys wait
        int timeout = !block ? 0 : decoder_.waiting() ? decoder_.ms_to_timeout() : -1;
        pollfd pfd{in_, POLLIN, 0};
        int r = ::poll(&pfd, 1, timeout);
        long long now = now_ms();
        decoder_.elapse(static_cast<int>(now - mark_ms_));
        mark_ms_ = now;
        if (r > 0 && (pfd.revents & (POLLIN | POLLHUP | POLLERR))) {
            unsigned char buf[64];
            ssize_t n = ::read(in_, buf, sizeof buf);
            if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) {
                // The terminal has hung up: nobody is left to type.
                raw_mode_leave();
                std::_Exit(1);
            }
            for (ssize_t i = 0; i < n; ++i) decoder_.feed(buf[i]);
        }
        transfer();
        if (!block) return;
    }
}

void terminal_backend::poll_input() { pump(false); }

void terminal_backend::wait_input(const pc_screen& s) {
    present(s);
    pump(true);
}

// The speaker becomes the terminal's bell, rung once per tone.
void terminal_backend::tone(int) { write_all("\a"); }

void terminal_backend::sleep_ms(const pc_screen& s, int ms) {
    present(s);
    timespec ts{ms / 1000, (ms % 1000) * 1000000L};
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
}

void terminal_backend::leave(const pc_screen& s, int status) {
    present(s);
    write_all("\x1b[0m");
    raw_mode_leave();
    std::exit(status);
}
