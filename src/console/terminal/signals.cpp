#include "console/terminal/signals.hpp"

#include "console/terminal/raw_mode.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <initializer_list>

namespace {
int g_out = -1;
int g_wake[2] = {-1, -1};
char g_restore[64];
std::size_t g_restore_len = 0;

void give_back_terminal() {
    raw_mode_leave();
    if (g_out >= 0 && g_restore_len) {
        ssize_t r = write(g_out, g_restore, g_restore_len);
        (void)r;
    }
}

void wake(signal_event e) {
    char c = static_cast<char>(e);
    ssize_t r = write(g_wake[1], &c, 1);
    (void)r;
}

// Termination and crash signals: give the terminal back, then die by the
// same signal, so the parent sees what happened.
void on_fatal(int sig) {
    int saved = errno;
    give_back_terminal();
    signal(sig, SIG_DFL);
    raise(sig);
    errno = saved;  // reached only for a crash, which repeats and kills
}

void on_stop(int) {
    int saved = errno;
    give_back_terminal();
    signal(SIGTSTP, SIG_DFL);
    raise(SIGTSTP);
    // Continued: on_continue has taken the terminal back; be ready for the
    // next stop.
    struct sigaction sa {};
    sa.sa_handler = on_stop;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART | SA_NODEFER;
    sigaction(SIGTSTP, &sa, nullptr);
    errno = saved;
}

void on_continue(int) {
    int saved = errno;
    raw_mode_resume();
    wake(signal_event::continued);
    errno = saved;
}

void on_resize(int) {
    int saved = errno;
    wake(signal_event::resized);
    errno = saved;
}

void handle(int sig, void (*fn)(int), int flags) {
    struct sigaction sa {};
    sa.sa_handler = fn;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = flags;
    sigaction(sig, &sa, nullptr);
}
}  // namespace

int signals_install(int out_fd, const char* restore) {
    if (pipe(g_wake) != 0) return -1;
    for (int fd : g_wake) {
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
        fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
    g_out = out_fd;
    g_restore_len = std::strlen(restore);
    if (g_restore_len >= sizeof g_restore) g_restore_len = sizeof g_restore - 1;
    std::memcpy(g_restore, restore, g_restore_len);

    for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL})
        handle(sig, on_fatal, SA_NODEFER | SA_RESETHAND);
    handle(SIGTSTP, on_stop, SA_RESTART | SA_NODEFER);
    handle(SIGCONT, on_continue, SA_RESTART);
    handle(SIGWINCH, on_resize, SA_RESTART);
    return g_wake[0];
}

signal_event signals_next(int wake_fd) {
    char c;
    if (wake_fd < 0 || read(wake_fd, &c, 1) != 1) return signal_event::none;
    return static_cast<signal_event>(c);
}
