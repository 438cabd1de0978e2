#include "console/terminal/raw_mode.hpp"

#include <termios.h>
#include <unistd.h>

namespace {
int g_fd = -1;
termios g_saved{};
termios g_raw{};
bool g_active = false;
}  // namespace

bool raw_mode_enter(int fd) {
    if (tcgetattr(fd, &g_saved) != 0) return false;
    g_fd = fd;
    g_raw = g_saved;
    g_raw.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INPCK | ISTRIP | IXON | IXOFF | INLCR | IGNCR);
    g_raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    g_raw.c_cflag |= CS8;
    g_raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | IEXTEN | ISIG);
    g_raw.c_cc[VMIN] = 1;
    g_raw.c_cc[VTIME] = 0;
    raw_mode_resume();
    return true;
}

void raw_mode_resume() {
    if (g_fd < 0) return;
    tcsetattr(g_fd, TCSAFLUSH, &g_raw);
    g_active = true;
}

void raw_mode_leave() {
    if (g_fd < 0 || !g_active) return;
    tcsetattr(g_fd, TCSAFLUSH, &g_saved);
    g_active = false;
}
