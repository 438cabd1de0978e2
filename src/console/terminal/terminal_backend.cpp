#include "console/terminal/terminal_backend.hpp"

#include "console/biosbuff.hpp"
#include "console/terminal/raw_mode.hpp"
#include "console/terminal/signals.hpp"

#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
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
    // Whatever ends the program from here on, the terminal gets its modes
    // back, its colours reset, and the cursor where the calculator's exit
    // leaves it.
    int wake_fd = signals_install(STDOUT_FILENO, "\x1b[0m\x1b[?25h\x1b[16;1H");
    if (!raw_mode_enter(STDIN_FILENO)) {
        why = "cannot set the terminal's modes";
        return nullptr;
    }
    std::unique_ptr<terminal_backend> b(
        new terminal_backend(STDIN_FILENO, STDOUT_FILENO, locale_is_utf8(), esc_delay_from_env(std::getenv("ESCDELAY"))));
    b->wake_fd_ = wake_fd;
    // Default colours, then clear the whole terminal, as the calculator's
    // first clrscr does to its own screen.
    b->write_all("\x1b[0m\x1b[H\x1b[2J");
    b->check_size();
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
    screen_ = &s;
    if (too_small_) return;
    std::string bytes = writer_.frame(s);
    if (!bytes.empty()) write_all(bytes);
}

// Decoded keystrokes go into the type-ahead buffer while it has room; the
// rest wait in the decoder, and the terminal is not read meanwhile.
void terminal_backend::transfer() {
    while (decoder_.has_word() && (too_small_ || !bios_keyboard_full())) {
        std::uint16_t w = decoder_.pop_word();
        if (!too_small_)
            bios_keyboard_put(w);
        else if (w == 0x2E03)  // Ctrl-C
            quit_from_notice();
    }
}

void terminal_backend::check_size() {
    winsize ws{};
    bool small = ioctl(out_, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && (ws.ws_col < 80 || ws.ws_row < 25);
    if (small) {
        char notice[160];
        std::snprintf(notice, sizeof notice,
                      "\x1b[0m\x1b[H\x1b[2JKARVO needs 80x25;\r\nthis terminal is %dx%d.\r\n"
                      "Enlarge it, or Ctrl-C to quit.",
                      ws.ws_col, ws.ws_row);
        write_all(notice);
        too_small_ = true;
    } else if (too_small_) {
        too_small_ = false;
        redraw_all();
    }
}

void terminal_backend::redraw_all() {
    writer_.invalidate();
    writer_.forget_cursor();
    write_all("\x1b[0m\x1b[H\x1b[2J");
    if (screen_) present(*screen_);
}

void terminal_backend::on_signal(signal_event e) {
    if (e == signal_event::resized || e == signal_event::continued) {
        bool was_small = too_small_;
        check_size();
        // Back from a stop, or a new size: the terminal's content is no
        // longer ours to trust.
        if (!too_small_ && !was_small) redraw_all();
    }
}

void terminal_backend::quit_from_notice() {
    write_all("\x1b[0m\x1b[H\x1b[2J");
    raw_mode_leave();
    std::exit(0);
}

void terminal_backend::pump(bool block) {
    transfer();
    for (;;) {
        if (block && !too_small_ && bios_keyboard_waiting()) return;
        if (decoder_.has_word()) return;  // the buffer is full: the keys wait
        int timeout = !block ? 0 : decoder_.waiting() ? decoder_.ms_to_timeout() : -1;
        pollfd pfd[2] = {{in_, POLLIN, 0}, {wake_fd_, POLLIN, 0}};
        int r = ::poll(pfd, wake_fd_ >= 0 ? 2 : 1, timeout);
        long long now = now_ms();
        decoder_.elapse(static_cast<int>(now - mark_ms_));
        mark_ms_ = now;
        for (signal_event e; (e = signals_next(wake_fd_)) != signal_event::none;) on_signal(e);
        if (r > 0 && (pfd[0].revents & (POLLIN | POLLHUP | POLLERR))) {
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

// While the terminal is too small the program waits here, whatever it
// asked: no key is taken until the screen can be shown again.
void terminal_backend::poll_input() {
    pump(false);
    if (too_small_) pump(true);
}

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
    if (too_small_) quit_from_notice();
    present(s);
    write_all("\x1b[0m");
    raw_mode_leave();
    std::exit(status);
}
