// Runs a program as a shell would, through its real streams: standard input
// from a text, standard output and error captured, the exit status read.
#pragma once

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

struct process_result {
    std::string out, err;
    int status = -1;  // the exit status, or 128 + the signal that ended it
};

// The whole of what fd holds from its start.
inline std::string read_whole(int fd) {
    std::string s;
    char buf[4096];
    ::lseek(fd, 0, SEEK_SET);
    for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) s.append(buf, static_cast<std::size_t>(n));
    return s;
}

inline int status_of(int wait_status) {
    if (WIFEXITED(wait_status)) return WEXITSTATUS(wait_status);
    if (WIFSIGNALED(wait_status)) return 128 + WTERMSIG(wait_status);
    return -1;
}

// How a child is started beyond its arguments: its environment, where its
// standard output goes (-1: a file read back by finish()), whether it
// inherits SIGPIPE ignored (as the test itself has it) or at its default,
// and a limit on its address space in bytes (0: none).
struct child_setup {
    std::vector<std::pair<std::string, std::string>> env;
    int stdout_fd = -1;
    bool sigpipe_default = false;
    unsigned long address_space = 0;
};

// Waits until done() holds, looking every 5 ms, for at most timeout_ms;
// whether it came.
template <class F>
bool wait_for(F done, int timeout_ms = 10000) {
    for (int waited = 0; !done(); waited += 5) {
        if (waited >= timeout_ms) return false;
        ::usleep(5000);
    }
    return true;
}

// A child with its input on a pipe the test holds, its output and errors
// in unnamed files; the test may signal it before it is reaped.
class child_process {
public:
    child_process(const std::string& program, const std::vector<std::string>& args,
                  const std::vector<std::pair<std::string, std::string>>& env = {})
        : child_process(program, args, child_setup{env}) {}
    child_process(const std::string& program, const std::vector<std::string>& args, const child_setup& setup) {
        int in[2];
        std::signal(SIGPIPE, SIG_IGN);  // a child that ends before reading all its input
        if (::pipe(in) != 0) std::abort();
        out_ = unnamed_file();
        err_ = unnamed_file();
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(in[0], 0);
            ::dup2(setup.stdout_fd >= 0 ? setup.stdout_fd : out_, 1);
            ::dup2(err_, 2);
            ::close(in[0]);
            ::close(in[1]);
            for (const auto& [name, value] : setup.env) ::setenv(name.c_str(), value.c_str(), 1);
            if (setup.sigpipe_default) std::signal(SIGPIPE, SIG_DFL);
            if (setup.address_space) {
                const rlimit limit{setup.address_space, setup.address_space};
                ::setrlimit(RLIMIT_AS, &limit);
            }
            std::vector<char*> argv{const_cast<char*>(program.c_str())};
            for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            ::execv(program.c_str(), argv.data());
            ::_exit(127);
        }
        ::close(in[0]);
        in_ = in[1];
    }
    ~child_process() {
        close_input();
        if (pid_ > 0) finish();
        ::close(out_);
        ::close(err_);
    }
    child_process(const child_process&) = delete;
    child_process& operator=(const child_process&) = delete;

    void write_input(const std::string& text) {
        std::size_t done = 0;
        while (done < text.size()) {
            ssize_t n = ::write(in_, text.data() + done, text.size() - done);
            if (n <= 0) return;
            done += static_cast<std::size_t>(n);
        }
    }
    void close_input() {
        if (in_ >= 0) ::close(in_);
        in_ = -1;
    }
    void signal(int sig) { ::kill(pid_, sig); }
    pid_t pid() const { return pid_; }
    // Whether the child has ended (it is then reaped by finish()).
    bool ended() const {
        siginfo_t info{};
        return ::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid_;
    }
    // Waits for the child; its streams and status.
    process_result finish() {
        process_result r;
        int ws = 0;
        if (pid_ > 0 && ::waitpid(pid_, &ws, 0) == pid_) r.status = status_of(ws);
        pid_ = -1;
        r.out = read_whole(out_);
        r.err = read_whole(err_);
        return r;
    }

private:
    static int unnamed_file() {
        char name[] = "/tmp/karvo-stream-XXXXXX";
        int fd = ::mkstemp(name);
        if (fd < 0) std::abort();
        ::unlink(name);
        return fd;
    }
    pid_t pid_ = -1;
    int in_ = -1, out_ = -1, err_ = -1;
};

// Whether process pid has a file open in folder dir (an unnamed one
// included: /proc shows it as "dir/#N (deleted)").
inline bool holds_file_in(pid_t pid, const std::string& dir) {
    const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
    DIR* d = ::opendir(fds.c_str());
    if (!d) return false;
    bool found = false;
    while (dirent* e = ::readdir(d)) {
        char to[4096];
        const ssize_t n = ::readlink((fds + "/" + e->d_name).c_str(), to, sizeof to);
        if (n > 0 && std::string(to, static_cast<std::size_t>(n)).rfind(dir + "/", 0) == 0) found = true;
    }
    ::closedir(d);
    return found;
}

// Runs program with args, input on standard input, to its end.
inline process_result run_process(const std::string& program, const std::vector<std::string>& args,
                                  const std::string& input, const child_setup& setup) {
    child_process child(program, args, setup);
    child.write_input(input);
    child.close_input();
    return child.finish();
}
inline process_result run_process(const std::string& program, const std::vector<std::string>& args,
                                  const std::string& input = "",
                                  const std::vector<std::pair<std::string, std::string>>& env = {}) {
    return run_process(program, args, input, child_setup{env});
}
