/*
 * Draws a status line over itself on stderr, with a bar when the total byte count is known and
 * without one otherwise. The constructor sets the time of the first draw, update moves it on at
 * each draw, and finish clears the line only if a draw was written.
 */
#include "cli/progress.hpp"

#include <cstdio>
#include <string>
#include <unistd.h>

namespace {
constexpr auto first_draw_after = std::chrono::milliseconds(500);
constexpr auto redraw_every = std::chrono::milliseconds(200);
}  // namespace

progress_line::progress_line(bool enabled, long long total_bytes)
    : enabled_(enabled), total_bytes_(total_bytes), start_(clock::now()), next_draw_(start_ + first_draw_after) {}

void progress_line::update(long long rows, long long bytes) {
    // The count must land on a multiple of 1024: 2048 goes on, 2049 returns.
    if (!enabled_ || (rows & 1023) != 0) return;  // the clock is read once in 1024 rows
    const clock::time_point now = clock::now();
    if (now < next_draw_) return;
    next_draw_ = now + redraw_every;
    // At least half a second has passed here, so the rates below never divide by zero.
    const double seconds = std::chrono::duration<double>(now - start_).count();
    char line[160];
    int n;
    if (total_bytes_ > 0) {
        const int percent = static_cast<int>(100.0 * static_cast<double>(bytes) / static_cast<double>(total_bytes_));
        // One mark is 5%: 57% gives 11 marks, and above 100% the bar stays at 20.
        const int filled = percent / 5;
        n = std::snprintf(line, sizeof line, "\rkarvo: [%-20s] %3d%%  %lld rows  %.0f rows/s\x1b[K",
                          std::string(static_cast<std::size_t>(filled > 20 ? 20 : filled), '#').c_str(), percent, rows,
                          static_cast<double>(rows) / seconds);
    } else {
        n = std::snprintf(line, sizeof line, "\rkarvo: %lld rows  %.0f rows/s\x1b[K", rows,
                          static_cast<double>(rows) / seconds);
    }
    if (n > 0 && ::write(STDERR_FILENO, line, static_cast<std::size_t>(n)) > 0) shown_ = true;
}

void progress_line::finish() {
    if (!shown_) return;
    static const char erase[] = "\r\x1b[K";
    if (::write(STDERR_FILENO, erase, sizeof erase - 1) < 0) return;
    shown_ = false;
}
