// The calculator in a tmux pane held to the headless calculator: the
// screen the same keys give headless, whether the pane shows it, and where
// it differs.
#pragma once

#include "calc_harness.hpp"
#include "terminal_screen.hpp"
#include "tmux_session.hpp"

#include <cstdio>
#include <string>

// The bytes as tmux send-keys -H takes them ("1b 5b 42 ").
inline std::string hex(const std::string& bytes) {
    std::string out;
    char b[4];
    for (char c : bytes) {
        std::snprintf(b, sizeof b, "%02x ", static_cast<unsigned>(static_cast<unsigned char>(c)));
        out += b;
    }
    return out;
}

// Whether the pane comes to show want (its first rows) within timeout_ms.
inline bool shows(tmux_session& t, const pc_screen& want, int rows = screen_rows, int timeout_ms = 5000) {
    return t.wait_until([&] { return screen_differences(parse_capture(t.screen(true)), want, rows).empty(); },
                        timeout_ms);
}

// Where the pane differs from want, and what it shows.
inline std::string why(tmux_session& t, const pc_screen& want, int rows = screen_rows) {
    return screen_differences(parse_capture(t.screen(true)), want, rows) + t.screen();
}
