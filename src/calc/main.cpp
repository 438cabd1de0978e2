// KARVO: the calculator on the terminal it is started in, or, given
// arguments, the command-line sizer.
#include "calc/calc.hpp"
#include "console/conio.hpp"
#include "console/terminal/terminal_backend.hpp"
#if KARVO_COMMAND_LINE
#include "cli/cli.hpp"
#endif

#include <cstdio>

int main(int argc, char** argv) {
    // With arguments, KARVO is a command-line tool (or the calculator with
    // options); alone, the calculator.
    duct_settings settings;
    if (argc > 1) {
#if KARVO_COMMAND_LINE
        const cli_outcome asked = cli_run(argc, argv);
        if (!asked.start_calculator) return asked.status;
        settings = asked.settings;
#else
        (void)argv;
        std::fprintf(stderr, "karvo: this build has no options or subcommands (CLI11 and nlohmann-json were not "
                             "found when it was built)\n");
        return 2;
#endif
    }
    std::string why;
    auto term = terminal_backend::open(why, duct_exit_row);
    if (!term) {
        std::fprintf(stderr, "karvo: %s\n", why.c_str());
        return 1;
    }
    console_attach(term.get());
    duct_main(nullptr, settings);
}
