#include "console/terminal/terminal_backend.hpp"

#include "console/biosbuff.hpp"
#include "console/keyboard.hpp"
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

// xterm sends Alt with a letter as a character with its eighth bit set
// unless asked for ESC + letter (modes 1036 metaSendsEscape and 1039
// altSendsEscape). Their old values are saved (XTSAVE) once, at the start,
// and put back (XTRESTORE) on every way out, a stop included; back from a
// stop they are only set again, so that a restore lost at the stop cannot
// have the program's own setting saved as the terminal's. Only xterm is
// asked: other terminals report the modes as unknown on their own stderr.
constexpr const char* save_alt_keys = "\x1b[?1036;1039s";
constexpr const char* set_alt_keys = "\x1b[?1036;1039h";
constexpr const char* give_back_alt_keys = "\x1b[?1036;1039r";

bool names_xterm(const char* term) {
    for (const char* name : {"xterm", "xterm-256color", "xterm-color", "xterm-16color"})
        if (std::strcmp(term, name) == 0) return true;
    return false;
}
constexpr const char* default_colours = "\x1b[0m";
constexpr const char* clear_all = "\x1b[0m\x1b[H\x1b[2J";

constexpr int min_cols = 80, min_rows = 23;
}  // namespace

std::unique_ptr<terminal_backend> terminal_backend::open(std::string& why, const terminal_options& options) {
    const char* term = std::getenv("TERM");
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
        why = "needs a terminal on standard input and output (80x23 or larger)";
        return nullptr;
    }
    if (!term || !*term || std::strcmp(term, "dumb") == 0) {
        why = "needs a terminal that understands ANSI escapes (TERM is unset or dumb)";
        return nullptr;
    }
    // Whatever ends the program from here on, the terminal gets its modes
    // back, its colours and Alt keys reset, and the cursor where the
    // calculator's exit leaves it.
    const bool xterm = names_xterm(term);
    char give_back[64];
    std::snprintf(give_back, sizeof give_back, "%s%s\x1b[?25h\x1b[%d;1H", xterm ? give_back_alt_keys : "",
                  default_colours, options.exit_row);
    int wake_fd = signals_install(STDOUT_FILENO, give_back);
    int cooked = 0;
    if (!raw_mode_enter(STDIN_FILENO, cooked)) {
        why = "cannot set the terminal's modes";
        return nullptr;
    }
    std::unique_ptr<terminal_backend> b(new terminal_backend(STDIN_FILENO, STDOUT_FILENO, locale_is_utf8(),
                                                             esc_delay_from_env(std::getenv("ESCDELAY")), options, xterm));
    b->wake_fd_ = wake_fd;
    b->cooked_left_ = cooked;
    // Default colours, then clear the whole terminal, as the calculator's
    // first clrscr does to its own screen.
    if (xterm) b->write_all(std::string(save_alt_keys) + set_alt_keys);
    b->write_all(clear_all);
    b->check_size();
    return b;
}

terminal_backend::terminal_backend(int in, int out, bool utf8, int esc_delay, const terminal_options& options,
                                   bool xterm)
    : in_(in), out_(out), options_(options), xterm_(xterm), writer_(utf8, options.palette), decoder_(esc_delay) {
    mark_ms_ = now_ms();
}

terminal_backend::~terminal_backend() {
    signals_leaving();
    raw_mode_leave();
}

// A terminal whose open file description is non-blocking (another program
// on it can leave it so) refuses output it cannot take yet: wait until it
// can, rather than retry at full speed.
void terminal_backend::write_all(const std::string& bytes) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(out_, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                pollfd pfd{out_, POLLOUT, 0};
                if (::poll(&pfd, 1, -1) < 0 && errno != EINTR) return;
                if (pfd.revents & (POLLERR | POLLHUP | POLLNVAL)) return;
                continue;
            }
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
        else if (options_.is_exit_key && options_.is_exit_key(key_code_of(w)))
            quit_from_notice();
    }
}

void terminal_backend::check_size() {
    winsize ws{};
    bool known = ioctl(out_, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0;
    bool small = known && (ws.ws_col < min_cols || ws.ws_row < min_rows);
    writer_.show_rows(known && ws.ws_row < screen_rows ? ws.ws_row : screen_rows);
    if (small) {
        char notice[200];
        std::snprintf(notice, sizeof notice,
                      "%sKARVO needs 80x25 (80x23 at least);\r\nthis terminal is %dx%d.\r\n"
                      "Enlarge it, or press %s to quit.",
                      clear_all, ws.ws_col, ws.ws_row, options_.exit_keys_text.c_str());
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
    write_all(clear_all);
    if (screen_) present(*screen_);
}

void terminal_backend::on_signals(const signal_events& e) {
    if (!e.any()) return;
    // A stop gave the Alt keys back with the modes: ask for them again.
    if (e.retaken && xterm_) write_all(set_alt_keys);
    bool was_small = too_small_;
    check_size();
    // Back from a stop, or a new size: the terminal's content is no
    // longer ours to trust.
    if (!too_small_ && !was_small) redraw_all();
}

void terminal_backend::restore_and_exit(const char* last_bytes, int status) {
    signals_leaving();
    write_all(last_bytes);
    if (xterm_) write_all(give_back_alt_keys);
    raw_mode_leave();
    std::exit(status);
}

void terminal_backend::quit_from_notice() { restore_and_exit(clear_all, 0); }

// Reads what the terminal has sent. Only a wait that timed out with
// nothing to read is silence: time the program spent busy while bytes
// waited unread is not, or the first half of an escape sequence would
// time out into a lone Esc.
void terminal_backend::read_input() {
    unsigned char buf[read_chunk];
    ssize_t n = ::read(in_, buf, sizeof buf);
    if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) {
        // The terminal has hung up: nobody is left to type.
        signals_leaving();
        raw_mode_leave();
        std::_Exit(1);
    }
    for (ssize_t i = 0; i < n; ++i) {
        unsigned char b = buf[i];
        if (cooked_left_ > 0) {
            --cooked_left_;
            if (b == '\n') b = '\r';
        }
        decoder_.feed(b);
    }
    if (n > 0) mark_ms_ = now_ms();
}

void terminal_backend::pump(bool block) {
    transfer();
    for (;;) {
        if (block && !too_small_ && bios_keyboard_waiting()) return;
        if (decoder_.has_word()) return;  // the buffer is full: the keys wait
        int timeout = -1;
        if (!block) {
            timeout = 0;
        } else if (decoder_.waiting()) {
            long long heard = now_ms() - mark_ms_;
            timeout = decoder_.ms_to_timeout() > heard ? static_cast<int>(decoder_.ms_to_timeout() - heard) : 0;
        }
        pollfd pfd[2] = {{in_, POLLIN, 0}, {wake_fd_, POLLIN, 0}};
        int r = ::poll(pfd, wake_fd_ >= 0 ? 2 : 1, timeout);
        if ((r < 0 && errno != EINTR && errno != EAGAIN) || (r > 0 && (pfd[0].revents & POLLNVAL))) {
            // The key wait itself has failed: end cleanly rather than spin.
            restore_and_exit(default_colours, 1);
        }
        const bool was_small = too_small_;
        on_signals(signals_take(wake_fd_));
        // Enlarged: the screen is drawn at once, without waiting for a key.
        if (was_small && !too_small_) return;
        if (r > 0 && (pfd[0].revents & (POLLIN | POLLHUP | POLLERR))) {
            read_input();
        } else if (r == 0) {
            long long now = now_ms();
            decoder_.elapse(static_cast<int>(now - mark_ms_));
            mark_ms_ = now;
        }
        transfer();
        if (!block) return;
    }
}

// While the terminal is too small the program waits here, whatever it
// asked: no key is taken until the screen can be shown again, and as soon
// as it can the program goes on (no key needed).
void terminal_backend::poll_input() {
    pump(false);
    while (too_small_) pump(true);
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
    restore_and_exit(default_colours, status);
}
