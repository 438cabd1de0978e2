#include "console/terminal/signals.hpp"

#include "console/terminal/raw_mode.hpp"

#include <fcntl.h>
#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <initializer_list>

namespace {
int g_out = -1;
// A second open file description of the terminal, non-blocking, so that
// the handlers' write cannot hang on a terminal that has stopped reading
// and the shell's own description keeps its flags; -1 when the terminal
// could not be opened again.
int g_out_nonblocking = -1;
int g_wake[2] = {-1, -1};
char g_give_back[96];
std::size_t g_give_back_len = 0;
struct sigaction g_previous[NSIG];

volatile sig_atomic_t g_resized = 0, g_continued = 0, g_retaken = 0;
volatile sig_atomic_t g_given_back = 0;  // a stop has given the terminal back
volatile sig_atomic_t g_leaving = 0;

// How long a signal waits, at most, for a terminal that is not reading
// (its output stopped, its buffer full) to take the restore string: long
// enough for a terminal resumed at once, short enough that the program
// still ends within a second.
constexpr int give_back_wait_ms = 600;

long elapsed_ms(const timespec& since) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (now.tv_sec - since.tv_sec) * 1000L + (now.tv_nsec - since.tv_nsec) / 1000000L;
}

// Writes the restore string whole, waiting with poll for a terminal that
// cannot take it yet, for a bounded time; a string cut short would leave
// the terminal mid-sequence.
void write_give_back_to(int fd) {
    timespec start{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    std::size_t done = 0;
    while (done < g_give_back_len) {
        const ssize_t n = write(fd, g_give_back + done, g_give_back_len - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return;
        const long left = give_back_wait_ms - elapsed_ms(start);
        if (left <= 0) return;
        pollfd p{fd, POLLOUT, 0};
        if (poll(&p, 1, static_cast<int>(left)) < 0 && errno != EINTR) return;
    }
}

void write_give_back() {
    if (g_give_back_len == 0) return;
    if (g_out_nonblocking >= 0) {
        write_give_back_to(g_out_nonblocking);
        return;
    }
    if (g_out < 0) return;
    int flags = fcntl(g_out, F_GETFL);
    if (flags >= 0) fcntl(g_out, F_SETFL, flags | O_NONBLOCK);
    write_give_back_to(g_out);
    if (flags >= 0) fcntl(g_out, F_SETFL, flags);
}

// The modes first: they come back even when the string cannot get out.
// At the end typed-ahead input is discarded; at a stop it is kept.
void give_back_terminal(bool ending) {
    if (ending) raw_mode_leave();
    else raw_mode_suspend();
    write_give_back();
}

void wake() {
    if (g_wake[1] < 0) return;
    char c = 1;
    ssize_t r = write(g_wake[1], &c, 1);
    (void)r;
}

void take_back_terminal() {
    if (g_leaving || !raw_mode_in_foreground()) return;
    if (raw_mode_resume() && g_given_back) {
        g_given_back = 0;
        g_retaken = 1;
    }
}

void install(int sig, void (*fn)(int), int flags) {
    struct sigaction sa {};
    sa.sa_handler = fn;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = flags;
    sigaction(sig, &sa, nullptr);
}

// Signals whose default action ends the process: give the terminal back,
// then hand the signal to whoever had it before (by default, death by the
// same signal, so the parent sees what happened).
void on_fatal(int sig) {
    int saved = errno;
    give_back_terminal(true);
    sigaction(sig, &g_previous[sig], nullptr);
    raise(sig);
    errno = saved;  // reached only when the previous handler returns, or for a crash, which repeats
}

// A stop: the shell's SIGTSTP, or SIGTTIN and SIGTTOU sent to the program.
// Only a program in the terminal's foreground gives the terminal back (and
// takes it again); one in the background leaves the modes the shell has
// set alone.
void on_stop(int sig) {
    int saved = errno;
    if (raw_mode_in_foreground()) {
        give_back_terminal(false);
        g_given_back = 1;
    }
    sigaction(sig, &g_previous[sig], nullptr);
    raise(sig);
    // Continued, or the kernel discarded the stop (a program that leads
    // its own session has nobody to stop it for): raw again either way.
    install(sig, on_stop, SA_RESTART | SA_NODEFER);
    take_back_terminal();
    wake();
    errno = saved;
}

void on_continue(int) {
    int saved = errno;
    take_back_terminal();
    g_continued = 1;
    wake();
    errno = saved;
}

void on_resize(int) {
    int saved = errno;
    g_resized = 1;
    wake();
    errno = saved;
}

// Saves the handler sig has now; false when it is ignored, which the
// program must respect.
bool save_previous(int sig) {
    if (sigaction(sig, nullptr, &g_previous[sig]) != 0) return false;
    return g_previous[sig].sa_handler != SIG_IGN;
}

void open_nonblocking_twin(int fd) {
    char path[256];
    if (ttyname_r(fd, path, sizeof path) != 0) return;
    g_out_nonblocking = open(path, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
}
}  // namespace

int signals_install(int out_fd, const char* give_back) {
    g_out = out_fd;
    open_nonblocking_twin(out_fd);
    g_give_back_len = std::strlen(give_back);
    if (g_give_back_len >= sizeof g_give_back) g_give_back_len = sizeof g_give_back - 1;
    std::memcpy(g_give_back, give_back, g_give_back_len);

    if (pipe(g_wake) == 0) {
        for (int fd : g_wake) {
            fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
            fcntl(fd, F_SETFD, FD_CLOEXEC);
        }
    } else {
        g_wake[0] = g_wake[1] = -1;
    }

    for (int sig : {SIGHUP, SIGINT, SIGQUIT, SIGILL, SIGTRAP, SIGABRT, SIGBUS, SIGFPE, SIGUSR1, SIGSEGV, SIGUSR2,
                    SIGPIPE, SIGALRM, SIGTERM, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO, SIGSYS,
#ifdef SIGSTKFLT
                    SIGSTKFLT,
#endif
#ifdef SIGPWR
                    SIGPWR,
#endif
         })
        if (save_previous(sig)) install(sig, on_fatal, SA_NODEFER);
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig)
        if (save_previous(sig)) install(sig, on_fatal, SA_NODEFER);
    for (int sig : {SIGTSTP, SIGTTIN, SIGTTOU})
        if (save_previous(sig)) install(sig, on_stop, SA_RESTART | SA_NODEFER);
    // Continue and resize are ignored by default: there is nothing to keep.
    save_previous(SIGCONT);
    install(SIGCONT, on_continue, SA_RESTART);
    save_previous(SIGWINCH);
    install(SIGWINCH, on_resize, SA_RESTART);
    return g_wake[0];
}

signal_events signals_take(int wake_fd) {
    char buf[256];
    if (wake_fd >= 0)
        while (read(wake_fd, buf, sizeof buf) > 0) {
        }
    signal_events e;
    if (g_resized) g_resized = 0, e.resized = true;
    if (g_continued) g_continued = 0, e.continued = true;
    if (g_retaken) g_retaken = 0, e.retaken = true;
    return e;
}

void signals_leaving() { g_leaving = 1; }
