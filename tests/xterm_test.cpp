// build/karvo in a real xterm with its default resources, under a virtual
// X server, typed at through the X keyboard: xterm sends Alt with a letter
// as an eight-bit character unless asked for ESC + letter, which the
// program must ask for while it runs and give back when it ends.
#include "process_run.hpp"
#include "recorded_pane.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

#ifndef KARVO_PATH
#error KARVO_PATH must name the calculator
#endif

namespace {
using namespace std::chrono_literals;


bool exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// Starts a shell command in the background; its pid.
pid_t spawn(const std::string& cmd) {
    pid_t pid = fork();
    if (pid == 0) {
        setpgid(0, 0);
        execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

void stop(pid_t pid) {
    if (pid <= 0) return;
    kill(-pid, SIGTERM);
    waitpid(pid, nullptr, 0);
}

// A virtual X server on a display of its own, and an xterm on it.
struct xterm_run {
    temp_dir folder;
    std::string dir = folder.path, display;
    pid_t xvfb = -1, xterm = -1;

    xterm_run() {
        for (int n = 90 + getpid() % 100; n < 400 && display.empty(); ++n)
            if (!exists("/tmp/.X" + std::to_string(n) + "-lock")) display = ":" + std::to_string(n);
        xvfb = spawn("exec Xvfb " + display + " -nolisten tcp -screen 0 1024x768x24 2>/dev/null");
    }
    ~xterm_run() {
        stop(xterm);
        stop(xvfb);
    }
    bool server_up() { return wait_for([&] { return exists("/tmp/.X11-unix/X" + display.substr(1)); }); }

    // xterm with no resources of the user's, running the calculator; after
    // it ends, the shell records its status and the bytes of the next key.
    void start() {
        std::ofstream(dir + "/run.sh") << "sh -c 'echo $$ > pid; exec \"$0\"' " << KARVO_PATH << "\n"
                                       << "echo $? > status\n"
                                       << "stty raw -echo; head -c 2 | od -An -tx1 > after\n";
        xterm = spawn("cd " + dir + " && export DISPLAY=" + display +
                      " XENVIRONMENT=/dev/null XAPPLRESDIR=/nonexistent LANG=C.UTF-8 LC_ALL=C.UTF-8 && "
                      "exec xterm -geometry 80x25 -e sh run.sh 2>/dev/null");
    }
    // The calculator has its terminal in raw mode.
    bool calculator_running() {
        return wait_for([&] {
            std::string pid = slurp(dir + "/pid");
            if (pid.empty()) return false;
            int fd = open(("/proc/" + pid.substr(0, pid.find('\n')) + "/fd/0").c_str(), O_RDONLY | O_NOCTTY);
            if (fd < 0) return false;
            termios t{};
            bool raw = tcgetattr(fd, &t) == 0 && !(t.c_lflag & ICANON);
            close(fd);
            return raw;
        });
    }
    // The calculator has drawn its start-up screen (and asked for its Alt
    // keys before it) and waits for a key: in a poll of its terminal and
    // its wake-up pipe, as /proc tells.
    bool waiting_for_a_key() {
        return wait_for([&] {
            std::string pid = slurp(dir + "/pid");
            if (pid.empty()) return false;
            std::ifstream f("/proc/" + pid.substr(0, pid.find('\n')) + "/syscall");
            long nr = -1;
            std::string fds, count;
            if (!(f >> nr >> fds >> count)) return false;
#ifdef SYS_poll
            if (nr == SYS_poll) return count == "0x2";
#endif
            return nr == SYS_ppoll && count == "0x2";
        });
    }
    // Presses keys through the X server's keyboard (XTEST) into the xterm
    // under the pointer; xterm ignores keys sent to a window directly.
    bool press(const std::string& keys) {
        std::string x = "DISPLAY=" + display + " xdotool ";
        std::string cmd = x + "mousemove --window $(" + x + "search --sync --onlyvisible --class XTerm | head -n 1) 20 20 && " +
                          x + "key --delay 50 " + keys;
        return std::system((cmd + " >/dev/null 2>&1").c_str()) == 0;
    }
};
}  // namespace

TEST(Xterm, AltKeysWorkOnAStockXtermAndAreGivenBackAtTheEnd) {
    for (const char* tool : {"Xvfb", "xterm", "xdotool"})
        ASSERT_EQ(std::system(("command -v " + std::string(tool) + " >/dev/null").c_str()), 0)
            << tool << " is needed: bash tools/deps.sh installs it";
    xterm_run x;
    ASSERT_TRUE(x.server_up());
    x.start();
    ASSERT_TRUE(x.calculator_running());
    ASSERT_TRUE(x.waiting_for_a_key());
    // Alt-V shows the version, Alt-Q ends the program: only as ESC + letter.
    ASSERT_TRUE(x.press("alt+v alt+q"));
    EXPECT_TRUE(wait_for([&] { return slurp(x.dir + "/status") == "0\n"; })) << "Alt-Q did not end the program";
    // Back in the shell, xterm's own setting again: Alt-V is ö.
    ASSERT_TRUE(x.press("alt+v"));
    EXPECT_TRUE(wait_for([&] { return !slurp(x.dir + "/after").empty(); }));
    EXPECT_EQ(slurp(x.dir + "/after"), " c3 b6\n");
}
