#include "cli/interrupt.hpp"

#include <csignal>

namespace {
volatile std::sig_atomic_t caught_signal = 0;
constexpr int signals[] = {SIGINT, SIGTERM, SIGHUP};
struct sigaction previous[3];

void on_signal(int sig) { caught_signal = sig; }
}  // namespace

void catch_interrupts() {
    caught_signal = 0;
    for (int i = 0; i < 3; ++i) {
        struct sigaction sa {};
        sa.sa_handler = on_signal;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = 0;  // no SA_RESTART: a blocked read returns, and the run stops
        sigaction(signals[i], nullptr, &previous[i]);
        // A signal the caller chose to ignore stays ignored (nohup).
        if (previous[i].sa_handler != SIG_IGN) sigaction(signals[i], &sa, nullptr);
    }
}

void release_interrupts() {
    for (int i = 0; i < 3; ++i) sigaction(signals[i], &previous[i], nullptr);
}

bool interrupted() { return caught_signal != 0; }

int interrupt_status() { return 128 + caught_signal; }
