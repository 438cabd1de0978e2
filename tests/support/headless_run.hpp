// The whole calculator on the headless console: attach, type the keys,
// run, catch the end. Shared by the tests, the soak test, the calculator
// fuzzer and the screenshot tool.
#pragma once

#include "calc/calc.hpp"
#include "console/headless.hpp"

#include <cstdint>
#include <vector>

struct headless_result {
    bool script_ended = false;  // every key was read and the program waits for another
    int exit_status = -1;       // set when the program ended itself
};

// Attaches hb (blank screen, empty type-ahead buffer), types the words and
// runs the calculator from start-up until the words run out or it exits.
// observe, when given, sees main's state at every key wait; settings are
// those the calculator is started with.
headless_result run_calculator(headless_backend& hb, const std::vector<std::uint16_t>& words,
                               void (*observe)(const duct_state&) = nullptr, const karvo::duct_settings& settings = {});
inline headless_result run_calculator(headless_backend& hb, const std::vector<std::uint16_t>& words,
                                      void (*observe)(const duct_state&), karvo::duct_units units) {
    karvo::duct_settings settings;
    settings.units = units;
    return run_calculator(hb, words, observe, settings);
}
