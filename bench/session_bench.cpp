// The whole program as a user feels it: build/karvo in a pseudo-terminal,
// measured from outside. Prints one line per figure with its target.
#include <pty.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace {
using clock_type = std::chrono::steady_clock;

struct burst {
    std::size_t bytes = 0;
    double ms_to_last_byte = 0;  // from the moment given to the last byte
};

// Reads what the program writes until it has been quiet for quiet_ms.
burst read_burst(int fd, clock_type::time_point from, int quiet_ms = 100) {
    burst b;
    char buf[8192];
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, quiet_ms) <= 0) break;
        ssize_t n = read(fd, buf, sizeof buf);
        // Once the child has gone, a read from the terminal's master side fails or returns
        // nothing, which also ends the burst.
        if (n <= 0) break;
        b.bytes += static_cast<std::size_t>(n);
        // Stamped again after every read, so the closing quiet wait is left out of the figure.
        b.ms_to_last_byte = std::chrono::duration<double, std::milli>(clock_type::now() - from).count();
    }
    return b;
}

long cpu_ticks(pid_t pid) {
    std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
    std::string s((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    // The command name, second in the line, stands in parentheses and may itself hold spaces or a
    // parenthesis. Searching for the last one and stepping 2 past it makes field 3 the first one
    // read.
    std::istringstream in(s.substr(s.rfind(')') + 2));
    std::string field;
    long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && in >> field; ++i) {
        if (i == 14) utime = std::atol(field.c_str());
        if (i == 15) stime = std::atol(field.c_str());
    }
    return utime + stime;
}

long peak_rss_kb(pid_t pid) {
    std::ifstream f("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(f, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    return -1;
}

void report(const char* what, double value, const char* unit, double target) {
    std::printf("%-44s %10.2f %-6s (target %s %g)%s\n", what, value, unit, "<=", target, value <= target ? "" : "  MISSED");
}

// The calculator in a pseudo-terminal, in the terminal's own colours or
// the PC's 24-bit ones; the figures of the first are the targets', the
// second's bytes are reported beside them.
void session(const char* karvo, bool vga) {
    std::printf("== %s\n", vga ? "KARVO_PALETTE=vga (24-bit colours)" : "the terminal's own colours");
    winsize ws{25, 80, 0, 0};
    int fd;
    // Taken before the fork, so the first frame's time includes starting the process.
    auto start = clock_type::now();
    pid_t pid = forkpty(&fd, nullptr, nullptr, &ws);
    if (pid < 0) {
        std::perror("forkpty");
        std::exit(1);
    }
    if (pid == 0) {
        setenv("TERM", "xterm-256color", 1);
        setenv("LANG", "C.UTF-8", 1);
        setenv("LC_ALL", "C.UTF-8", 1);
        if (vga) setenv("KARVO_PALETTE", "vga", 1);
        execl(karvo, karvo, static_cast<char*>(nullptr));
        _exit(127);
    }
    burst first = read_burst(fd, start);
    report("first complete frame, ms from start", first.ms_to_last_byte, "ms", 5);
    report("first frame, bytes", static_cast<double>(first.bytes), "B", vga ? 16384 : 8192);

    auto t = clock_type::now();
    write(fd, "\x1b[B", 3);
    burst down = read_burst(fd, t);
    report("highlight move (Down), bytes", static_cast<double>(down.bytes), "B", vga ? 240 : 120);
    report("highlight move, ms to settled screen", down.ms_to_last_byte, "ms", 1);

    // Puts the highlight back on the flow cell, and the read drains that redraw so its bytes are
    // not counted in the entry below.
    write(fd, "\x1b[A", 3);
    read_burst(fd, clock_type::now());
    t = clock_type::now();
    write(fd, "2000\r", 5);
    burst entry = read_burst(fd, t);
    report("flow entry (2000 Enter), bytes", static_cast<double>(entry.bytes), "B", vga ? 3072 : 1536);

    long before = cpu_ticks(pid);
    sleep(3);
    long after = cpu_ticks(pid);
    // Ticks to milliseconds: at 100 ticks a second one tick is 10 ms, so the target then allows a
    // single tick.
    report("CPU while waiting 3 s for a key", static_cast<double>(after - before) * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK)), "ms", 10);
    // Read before Esc is sent, while the process still has its /proc entry.
    report("peak resident memory", static_cast<double>(peak_rss_kb(pid)) / 1024.0, "MiB", 4);

    write(fd, "\x1b", 1);
    // Takes in the closing output before the wait, so the program is not held up writing to a full
    // terminal buffer.
    read_burst(fd, clock_type::now());
    int status = 0;
    waitpid(pid, &status, 0);
    std::printf("exit status %d\n", WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    close(fd);
}
}  // namespace

int main(int argc, char** argv) {
    const char* karvo = argc > 1 ? argv[1] : "build/karvo";
    session(karvo, false);
    session(karvo, true);
    // A missed target shows only in the printed lines, not in the exit status.
    return 0;
}
