#include "console/terminal/raw_mode.hpp"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>

namespace {
int g_fd = -1;
termios g_saved{};
termios g_raw{};
// Shared with the signal handlers, which leave and resume raw mode.
volatile sig_atomic_t g_active = 0;

bool is_raw(const termios& t) { return !(t.c_lflag & (ECHO | ICANON | ISIG)) && !(t.c_oflag & OPOST); }
}  // namespace

bool raw_mode_enter(int fd, int& cooked_bytes) {
    cooked_bytes = 0;
    if (tcgetattr(fd, &g_saved) != 0) return false;
    // A descriptor of our own, so that the modes can still be put back
    // when standard input has been closed under the program.
    g_fd = fcntl(fd, F_DUPFD_CLOEXEC, 3);
    if (g_fd < 0) g_fd = fd;
    g_raw = g_saved;
    g_raw.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INPCK | ISTRIP | IXON | IXOFF | INLCR | IGNCR);
    g_raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    g_raw.c_cflag |= CS8;
    g_raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | IEXTEN | ISIG);
    g_raw.c_cc[VMIN] = 1;
    g_raw.c_cc[VTIME] = 0;
    int waiting = 0;
    if ((g_saved.c_iflag & ICRNL) && ioctl(fd, FIONREAD, &waiting) == 0 && waiting > 0) cooked_bytes = waiting;
    if (!raw_mode_resume()) return false;
    // tcsetattr succeeds when any of the changes took: check them all.
    termios now{};
    if (tcgetattr(fd, &now) != 0 || !is_raw(now)) {
        raw_mode_leave();
        return false;
    }
    return true;
}

bool raw_mode_resume() {
    if (g_fd < 0) return false;
    if (tcsetattr(g_fd, TCSANOW, &g_raw) != 0) return false;
    g_active = 1;
    return true;
}

void raw_mode_leave() {
    if (g_fd < 0 || !g_active) return;
    tcflush(g_fd, TCIFLUSH);
    raw_mode_suspend();
}

void raw_mode_suspend() {
    if (g_fd < 0 || !g_active) return;
    tcsetattr(g_fd, TCSANOW, &g_saved);
    g_active = 0;
}

bool raw_mode_in_foreground() { return g_fd >= 0 && tcgetpgrp(g_fd) == getpgrp(); }

bool raw_mode_active() { return g_active != 0; }
