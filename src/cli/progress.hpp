// A one-line progress bar on stderr for a long batch run: shown only when
// stderr is a terminal and the run has taken longer than half a second,
// redrawn a few times a second, and erased at the end.
#pragma once

#include <chrono>

class progress_line {
public:
    // total_bytes: the input's size when it is known, else 0.
    progress_line(bool enabled, long long total_bytes);
    // Rows done so far and the bytes of input read; cheap when nothing is
    // to be drawn.
    void update(long long rows, long long bytes);
    // Erases the line if it was shown.
    void finish();

private:
    using clock = std::chrono::steady_clock;
    bool enabled_;
    bool shown_ = false;
    long long total_bytes_;
    clock::time_point start_, next_draw_;
};
