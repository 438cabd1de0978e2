// The terminal's modes: raw while the calculator runs, as they were after.
#pragma once

// Saves the modes of fd and switches it to raw: no echo, no line editing,
// no signal keys (Ctrl-C, Ctrl-Z, Ctrl-\ arrive as bytes), no flow control
// (Ctrl-S, Ctrl-Q arrive too), no output processing. False when fd is not
// a terminal.
bool raw_mode_enter(int fd);
// Puts the saved modes back, discarding input not yet read (keys typed
// after the exit key must not spill into the shell). Async-signal-safe.
void raw_mode_leave();
// Back to raw after raw_mode_leave (after a job-control stop).
void raw_mode_resume();
