// Signals of a full-screen terminal program: whatever ends it, the
// terminal is put back as it was; a job-control stop gives the terminal
// back and takes it again on continue; a resize is noticed.
//
// The handlers do only async-signal-safe work: tcsetattr, tcflush,
// tcgetpgrp, a non-blocking write of a prepared string (waiting for the
// terminal with poll for at most 0.6 s), flags of type sig_atomic_t and one
// byte into a pipe that the key wait watches. The handlers of the signals
// that end or stop the program save the handler they replace and hand the
// signal on to it; a signal that the parent left ignored stays ignored.
// SIGCONT and SIGWINCH, whose default is to do nothing, are only noted.
// Stops (SIGTSTP, SIGTTIN, SIGTTOU) keep the keys typed ahead.
#pragma once

// What happened since the key wait last asked; several signals of a kind
// count as one.
struct signal_events {
    bool resized = false;    // the terminal's size may have changed
    bool continued = false;  // a SIGCONT: what the terminal shows is not to be trusted
    bool retaken = false;    // after a stop (or one that did not happen) the terminal is raw again
    bool any() const { return resized || continued || retaken; }
};

// Installs the handlers. give_back is written to out_fd, after the
// terminal's modes are put back, whenever a signal ends or stops the
// program; the write never waits for a terminal that does not read.
// Returns the read end of the wake-up pipe (non-blocking), or -1 when none
// could be made: the handlers are installed all the same, and the key
// wait then learns of signals by its poll being interrupted.
int signals_install(int out_fd, const char* give_back);
// Empties the wake-up pipe and takes the events that have come.
signal_events signals_take(int wake_fd);
// The final restore has begun: no signal takes the terminal back again.
void signals_leaving();
