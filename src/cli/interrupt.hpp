// Ctrl-C, a hang-up or a termination during a batch run: caught, so that
// the run can stop between rows, remove its unfinished output and end
// with the conventional status. The previous handlers are put back after.
#pragma once

// Catches SIGINT, SIGTERM and SIGHUP (without restarting interrupted
// reads and writes) until release_interrupts().
void catch_interrupts();
void release_interrupts();
// Whether one of them has come.
bool interrupted();
// 128 + the signal that came (130 for Ctrl-C).
int interrupt_status();
