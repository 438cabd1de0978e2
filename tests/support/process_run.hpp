// Runs a program as a shell would, through its real streams: standard input
// from a text, standard output and error captured, the exit status read.
#pragma once

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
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

// A child with its input on a pipe the test holds, its output and errors
// in unnamed files; the test may signal it before it is reaped.
class child_process {
public:
    child_process(const std::string& program, const std::vector<std::string>& args,
                  const std::vector<std::pair<std::string, std::string>>& env = {}) {
        int in[2];
        std::signal(SIGPIPE, SIG_IGN);  // a child that ends before reading all its input
        if (::pipe(in) != 0) std::abort();
        out_ = unnamed_file();
        err_ = unnamed_file();
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(in[0], 0);
            ::dup2(out_, 1);
            ::dup2(err_, 2);
            ::close(in[0]);
            ::close(in[1]);
            for (const auto& [name, value] : env) ::setenv(name.c_str(), value.c_str(), 1);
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

// Runs program with args, input on standard input, to its end.
inline process_result run_process(const std::string& program, const std::vector<std::string>& args,
                                  const std::string& input = "",
                                  const std::vector<std::pair<std::string, std::string>>& env = {}) {
    child_process child(program, args, env);
    child.write_input(input);
    child.close_input();
    return child.finish();
}
