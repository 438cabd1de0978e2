// A program run in a tmux pane by a shell that records what a user would
// check afterwards: the terminal's modes before and after, the exit
// status, and the program's pid.
#pragma once

#include "tmux_session.hpp"

#include <sys/types.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

inline std::string slurp(const std::string& path) {
    std::ifstream f(path);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// A folder of its own under /tmp, removed with everything in it.
struct temp_dir {
    std::string path;
    temp_dir() {
        char tmpl[] = "/tmp/karvo-test-XXXXXX";
        const char* made = mkdtemp(tmpl);
        if (!made) throw std::runtime_error("mkdtemp failed");
        path = made;
    }
    ~temp_dir() { std::system(("rm -rf '" + path + "'").c_str()); }
    temp_dir(const temp_dir&) = delete;
    temp_dir& operator=(const temp_dir&) = delete;
};

// program runs in the foreground of the pane's shell, from dir, through a
// child shell that writes its pid to dir/pid and then becomes it; prefix
// comes before it on the command line (variables, or a command first).
// After it the shell prints "status=N", and "modes-restored" when the
// terminal's modes are as they were before it (dir/before, dir/after).
//
// job_control turns the shell's job control on, so that a stop really
// stops the program (without it the program's process group is orphaned
// and the kernel discards stops) and the shell takes the terminal
// meanwhile, as an interactive shell does: it records the modes while
// stopped (by SIGTSTP, SIGTTIN or SIGTTOU) in dir/stopped, and continues
// the program ("fg") once the file dir/go appears.
struct recorded_pane {
    temp_dir dir;  // declared first, so removed only after the pane has gone
    tmux_session t;

    explicit recorded_pane(const std::string& program, int cols = 80, int rows = 25, const std::string& prefix = "",
                           bool job_control = false)
        : t("cd " + dir.path + " && { " + (job_control ? "set -m; " : "") + "ulimit -c 0; stty -g > before; " +
                prefix + " sh -c 'echo $$ > pid; exec \"$0\" \"$@\"' " + program +
                "; s=$?; while [ $s -ge 148 ] && [ $s -le 150 ]; do stty -g > stopped; until [ -e go ]; do sleep 0.02; done; rm go; "
                "fg >/dev/null; s=$?; done; echo status=$s; stty -g > after; "
                "cmp -s before after && echo modes-restored; exec sleep 60; }",
            cols, rows) {}

    pid_t pid() {
        t.wait_until([&] { return !slurp(dir.path + "/pid").empty(); });
        return static_cast<pid_t>(std::atoi(slurp(dir.path + "/pid").c_str()));
    }
    std::string file(const std::string& name) { return slurp(dir.path + "/" + name); }
    std::string modes_before() { return file("before"); }
    std::string modes_now() { return command_output("stty -g -F " + t.pane_tty()); }
};
