// The terminal's modes: raw while the calculator runs, as they were after.
#pragma once

// Saves the modes of fd and switches it to raw: no echo, no line editing,
// no signal keys (Ctrl-C, Ctrl-Z, Ctrl-\ arrive as bytes), no flow control
// (Ctrl-S, Ctrl-Q arrive too), no output processing. Keys typed ahead stay
// to be read. False when fd is not a terminal or the modes did not take.
//
// Keys typed before raw mode went through the cooked line discipline: with
// ICRNL on, their Enter became a line feed. cooked_bytes is set to how many
// bytes were waiting so (0 when ICRNL was off), for the caller to read
// their line feeds back as Enter.
bool raw_mode_enter(int fd, int& cooked_bytes);
// Puts the saved modes back at once, without waiting for output the
// terminal has not taken, and discards input not yet read (keys typed
// after the exit key must not spill into the shell). Async-signal-safe.
void raw_mode_leave();
// The same for a job-control stop, keeping the keys typed ahead: they are
// read when the program goes on. Async-signal-safe.
void raw_mode_suspend();
// Back to raw after raw_mode_leave (a job-control stop), or again after a
// continue; keys typed meanwhile stay to be read. Async-signal-safe. False
// when the modes could not be set.
bool raw_mode_resume();
// Whether the program's process group is the terminal's foreground group:
// only then may it change the terminal's modes. Async-signal-safe.
bool raw_mode_in_foreground();
// True while the terminal is in raw mode.
bool raw_mode_active();
