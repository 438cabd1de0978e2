// Runs a program in a real terminal emulator (tmux, 80 x 25, UTF-8) and
// reads back what a user would see.
#pragma once

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <unistd.h>

// What a shell command prints on its standard output.
inline std::string command_output(const std::string& cmd) {
    std::string out;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[4096];
        std::size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        pclose(p);
    }
    return out;
}

class tmux_session {
public:
    // Starts command (a shell command line) in a detached 80 x 25 pane.
    explicit tmux_session(const std::string& command, int cols = 80, int rows = 25) {
        socket_ = "karvo-test-" + std::to_string(getpid()) + "-" + std::to_string(counter()++);
        // Options first, in the same server start, so the pane is 80 x 25
        // from its first byte and stays readable after the program ends.
        run("start-server \\; set-option -g status off \\; set-option -g remain-on-exit on \\; "
            "set-option -g default-terminal xterm-256color \\; new-session -d -x " + std::to_string(cols) +
            " -y " + std::to_string(rows) + " -s t \"export LANG=C.UTF-8 LC_ALL=C.UTF-8; " + escape(command) + "\"");
    }
    ~tmux_session() { run("kill-server"); }

    // tmux send-keys arguments, e.g. "Down" or "-l 2000".
    void keys(const std::string& args) { run("send-keys -t t " + args); }
    // Raw bytes, sent as typed.
    void bytes(const std::string& hex_bytes) { run("send-keys -t t -H " + hex_bytes); }

    // The screen as text, one line a row; with escapes, colours included.
    std::string screen(bool with_escapes = false) {
        return output("capture-pane -p -N -t t" + std::string(with_escapes ? " -e" : ""));
    }
    std::string row(int r) {  // 1-based
        std::string s = screen();
        std::size_t pos = 0;
        for (int i = 1; i < r && pos != std::string::npos; ++i) pos = s.find('\n', pos) == std::string::npos ? std::string::npos : s.find('\n', pos) + 1;
        if (pos == std::string::npos) return "";
        return trim(s.substr(pos, s.find('\n', pos) - pos));
    }
    std::string cursor() { return trim(output("display-message -p -t t '#{cursor_x},#{cursor_y}'")); }
    bool dead() { return trim(output("display-message -p -t t '#{pane_dead}'")) == "1"; }
    std::string dead_status() { return trim(output("display-message -p -t t '#{pane_dead_status}'")); }
    void resize(int cols, int rows) {
        run("resize-window -t t -x " + std::to_string(cols) + " -y " + std::to_string(rows));
    }
    std::string pane_pid() { return trim(output("display-message -p -t t '#{pane_pid}'")); }
    std::string pane_tty() { return trim(output("display-message -p -t t '#{pane_tty}'")); }

    // Waits up to timeout for the screen to contain text.
    bool wait_for(const std::string& text, int timeout_ms = 5000) {
        return wait_until([&] { return screen().find(text) != std::string::npos; }, timeout_ms);
    }
    template <class F>
    bool wait_until(F done, int timeout_ms = 5000) {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
        while (std::chrono::steady_clock::now() < end) {
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return done();
    }

private:
    static int& counter() {
        static int n = 0;
        return n;
    }
    static std::string escape(const std::string& s) {
        std::string out;
        for (char c : s) {
            if (c == '"' || c == '\\' || c == '$' || c == '`') out += '\\';
            out += c;
        }
        return out;
    }
    static std::string trim(std::string s) {
        while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
        return s;
    }
    void run(const std::string& args) { output(args); }
    std::string output(const std::string& args) {
        return command_output("tmux -L " + socket_ + " -f /dev/null " + args + " 2>/dev/null");
    }
    std::string socket_;
};
