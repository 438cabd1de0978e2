// KARVO's command line: `karvo size` for one duct and `karvo batch` for a
// whole schedule, with --help and --version; and the options of the
// calculator itself (--si, --units). Results on stdout, messages on
// stderr, no prompts.
#pragma once

#include "karvo/settings.hpp"

#include <string>

// Exit statuses.
enum cli_status : int { cli_ok = 0, cli_refused = 1, cli_usage = 2 };

// What the command line asked for: the calculator in a mode, or a run that
// has ended with a status.
struct cli_outcome {
    bool start_calculator = false;
    karvo::duct_settings settings;
    int status = cli_ok;
    // --palette: the terminal's own colours ("own") or the PC's ("vga");
    // empty when not given.
    std::string palette;
};

// Parses the command line (argv[0] is the program) and runs a subcommand
// if one is named.
cli_outcome cli_run(int argc, char** argv);
