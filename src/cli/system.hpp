// `karvo system`: a whole supply duct system from one CSV file, sized as
// one (flows, ducts, losses, the fan and the balance), or refused whole.
#pragma once

#include "cli/system_input.hpp"
#include "karvo/settings.hpp"

#include <string>

enum class system_format { text, csv, json };

struct system_options {
    std::string input = "-";  // a file, or - for standard input
    std::string output;       // empty: standard output
    std::string svg;          // a drawing of the system too, here (- : standard output, instead of the table)
    system_format format = system_format::text;
    char delimiter = ',';
    karvo::duct_settings settings;
    system_defaults defaults;  // the options every row takes where it is empty
};

// Runs it; returns the exit status: 0 sized, 2 refused or unusable (the
// reason on stderr), or 128 + a signal that ended it.
int run_system(const system_options& options);
