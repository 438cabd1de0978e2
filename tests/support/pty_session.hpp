// Runs a program on a pseudo-terminal of our own, for what a terminal
// emulator cannot show: a terminal that stops reading, signals aimed at
// the program, a program that leads its own session (as under ssh -t),
// the bytes it writes and the CPU it burns.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <iterator>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

struct pty_options {
    int cols = 80, rows = 25;
    bool nonblocking = false;         // the terminal's open file description left O_NONBLOCK
    std::vector<int> ignored;         // signals the parent leaves ignored
    int max_files = 0;                // RLIMIT_NOFILE, when not 0
    std::string term = "xterm-256color";
    std::vector<std::string> args;    // after the program's name
    std::vector<std::pair<std::string, std::string>> env;
};

class pty_session {
public:
    explicit pty_session(const std::string& path, const pty_options& o = {}) {
        winsize ws{};
        ws.ws_col = static_cast<unsigned short>(o.cols);
        ws.ws_row = static_cast<unsigned short>(o.rows);
        // The child waits until the terminal's first modes are recorded.
        int go[2];
        if (pipe(go) != 0) return;
        pid_ = forkpty(&master_, nullptr, nullptr, &ws);
        if (pid_ == 0) {
            close(go[1]);
            char c;
            if (read(go[0], &c, 1) != 1) _exit(126);
            close(go[0]);
            close_range(3, ~0U, 0);  // nothing of the test's but the terminal
            for (int sig : o.ignored) ::signal(sig, SIG_IGN);
            if (o.nonblocking) fcntl(0, F_SETFL, fcntl(0, F_GETFL) | O_NONBLOCK);
            rlimit no_core{0, 0};
            setrlimit(RLIMIT_CORE, &no_core);
            if (o.max_files) {
                rlimit files{static_cast<rlim_t>(o.max_files), static_cast<rlim_t>(o.max_files)};
                setrlimit(RLIMIT_NOFILE, &files);
            }
            setenv("TERM", o.term.c_str(), 1);
            setenv("LANG", "C.UTF-8", 1);
            setenv("LC_ALL", "C.UTF-8", 1);
            for (const auto& [name, value] : o.env) setenv(name.c_str(), value.c_str(), 1);
            std::vector<char*> argv{const_cast<char*>(path.c_str())};
            for (const std::string& a : o.args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(path.c_str(), argv.data());
            _exit(127);
        }
        close(go[0]);
        if (master_ >= 0) {
            fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
            tcgetattr(master_, &first_modes_);
        }
        ssize_t w = write(go[1], "g", 1);
        (void)w;
        close(go[1]);
    }
    ~pty_session() {
        if (pid_ > 0 && !status_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (master_ >= 0) close(master_);
        if (slave_ >= 0) close(slave_);
    }
    pty_session(const pty_session&) = delete;
    pty_session& operator=(const pty_session&) = delete;

    bool started() const { return pid_ > 0 && master_ >= 0; }
    pid_t pid() const { return pid_; }
    void signal(int sig) const { kill(pid_, sig); }

    // Types bytes, as much as the terminal takes within timeout_ms; the
    // number of bytes taken.
    std::size_t type(const std::string& bytes, int timeout_ms = 2000) {
        std::size_t done = 0;
        auto end = clock::now() + std::chrono::milliseconds(timeout_ms);
        while (done < bytes.size() && clock::now() < end) {
            ssize_t n = write(master_, bytes.data() + done, bytes.size() - done);
            if (n > 0) {
                done += static_cast<std::size_t>(n);
            } else {
                pollfd p{master_, POLLOUT, 0};
                poll(&p, 1, 10);
            }
        }
        return done;
    }

    // Reads what the program has written, for ms milliseconds.
    std::string read_for(int ms) {
        std::string got;
        auto end = clock::now() + std::chrono::milliseconds(ms);
        while (clock::now() < end) got += read_some(5);
        output_ += got;
        return got;
    }
    // Reads until the program has been quiet for quiet_ms (at most max_ms).
    std::string read_until_quiet(int quiet_ms = 300, int max_ms = 20000) {
        std::string got;
        auto end = clock::now() + std::chrono::milliseconds(max_ms);
        auto quiet_since = clock::now();
        while (clock::now() < end && clock::now() - quiet_since < std::chrono::milliseconds(quiet_ms)) {
            std::string s = read_some(10);
            if (!s.empty()) quiet_since = clock::now();
            got += s;
        }
        output_ += got;
        return got;
    }
    // Reads until everything written so far contains text.
    bool read_until(const std::string& text, int max_ms = 5000) {
        auto end = clock::now() + std::chrono::milliseconds(max_ms);
        while (output_.find(text) == std::string::npos && clock::now() < end) output_ += read_some(10);
        return output_.find(text) != std::string::npos;
    }
    const std::string& output() const { return output_; }

    // Whether the program waits for the terminal to take its output: in a
    // write, or in a poll of one descriptor (the key wait polls two, the
    // terminal and its wake-up pipe), as /proc tells.
    bool waiting_to_write() const {
        std::ifstream f("/proc/" + std::to_string(pid_) + "/syscall");
        long nr = -1;
        std::string fds, second;
        if (!(f >> nr >> fds >> second)) return false;
#ifdef SYS_poll
        if (nr == SYS_poll && second == "0x1") return true;
#endif
        return nr == SYS_write || (nr == SYS_ppoll && second == "0x1");
    }

    // The terminal stops taking output, as at Ctrl-S or Scroll Lock: the
    // program's writes wait (or fail with EAGAIN) until it takes it again.
    void stop_reading() { tcflow(slave(), TCOOFF); }
    void resume_reading() { tcflow(slave(), TCOON); }

    void resize(int cols, int rows) {
        winsize ws{};
        ws.ws_col = static_cast<unsigned short>(cols);
        ws.ws_row = static_cast<unsigned short>(rows);
        ioctl(master_, TIOCSWINSZ, &ws);
    }

    termios modes() const {
        termios t{};
        tcgetattr(master_, &t);
        return t;
    }
    // The modes are those the terminal had before the program started.
    bool modes_restored() const {
        termios now = modes();
        return now.c_iflag == first_modes_.c_iflag && now.c_oflag == first_modes_.c_oflag &&
               now.c_cflag == first_modes_.c_cflag && now.c_lflag == first_modes_.c_lflag &&
               std::equal(std::begin(now.c_cc), std::end(now.c_cc), std::begin(first_modes_.c_cc));
    }
    // No echo, no line editing: the program has the terminal in raw mode.
    bool raw() const { return !(modes().c_lflag & (ECHO | ICANON)); }

    // User and system CPU time the program has used, in seconds.
    double cpu_seconds() const {
        std::ifstream f("/proc/" + std::to_string(pid_) + "/stat");
        std::string line;
        std::getline(f, line);
        std::istringstream rest(line.substr(line.rfind(')') + 2));
        std::string field;
        double ticks = 0;
        for (int i = 3; i <= 15 && rest >> field; ++i)
            if (i == 14 || i == 15) ticks += std::stod(field);
        return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
    }

    // The program's wait status, once it has ended within ms milliseconds;
    // meanwhile its output is read, unless the terminal is to stay blocked.
    std::optional<int> wait_exit(int ms, bool read_meanwhile = true) {
        if (status_) return status_;
        auto end = clock::now() + std::chrono::milliseconds(ms);
        do {
            int st = 0;
            if (waitpid(pid_, &st, WNOHANG) == pid_) {
                status_ = st;
                for (std::string s; !(s = read_some(0)).empty();) output_ += s;  // its last words
                break;
            }
            if (read_meanwhile)
                output_ += read_some(5);
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        } while (clock::now() < end);
        return status_;
    }

private:
    using clock = std::chrono::steady_clock;
    int slave() {
        if (slave_ < 0) slave_ = open(ptsname(master_), O_RDWR | O_NOCTTY | O_CLOEXEC);
        return slave_;
    }
    std::string read_some(int wait_ms) {
        pollfd p{master_, POLLIN, 0};
        if (poll(&p, 1, wait_ms) <= 0) return "";
        char buf[65536];
        ssize_t n = read(master_, buf, sizeof buf);
        return n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : "";
    }

    pid_t pid_ = -1;
    int master_ = -1;
    int slave_ = -1;
    std::string output_;
    std::optional<int> status_;
    termios first_modes_{};
};

// Counts the times text occurs in s.
inline int occurrences(const std::string& s, const std::string& text) {
    int n = 0;
    for (std::size_t p = s.find(text); p != std::string::npos; p = s.find(text, p + text.size())) ++n;
    return n;
}

// Waits (reading its output) until the program has the terminal raw again.
inline bool wait_until_raw(pty_session& s, int timeout_ms = 5000) {
    for (int waited = 0; !s.raw(); waited += 10) {
        if (waited >= timeout_ms) return false;
        s.read_for(10);
    }
    return true;
}
