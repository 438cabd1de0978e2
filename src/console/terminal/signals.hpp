// Signals of a full-screen terminal program: whatever ends it, the
// terminal is put back as it was; a job-control stop gives the terminal
// back and takes it again on continue; a resize is noticed.
//
// The handlers do only async-signal-safe work: tcsetattr, write of a
// prepared string, and one byte into a pipe that the key wait watches.
#pragma once

// Why the key wait was woken by a signal.
enum class signal_event : char { none = 0, resized = 'w', continued = 'c' };

// Installs the handlers. restore is written to out_fd, after the terminal's
// modes are put back, whenever a signal ends or stops the program. Returns
// the read end of the wake-up pipe (non-blocking), or -1.
int signals_install(int out_fd, const char* restore);
// Takes one event off the wake-up pipe; none when it is empty.
signal_event signals_next(int wake_fd);
