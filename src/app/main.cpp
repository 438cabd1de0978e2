// KARVO: the calculator on the terminal it is started in, or, given
// arguments, the command-line sizer.
#include "calc/calc.hpp"
#include "console/conio.hpp"
#include "console/terminal/terminal_backend.hpp"
#if KARVO_COMMAND_LINE
#include "cli/cli.hpp"
#endif

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iterator>
#include <new>
#include <string>

namespace {
// "Esc, Ctrl-C, Ctrl-Z, Alt-Q or Alt-X": the exit keys as a notice names them.
std::string exit_keys_text() {
    std::string text;
    const std::size_t n = std::size(duct_exit_keys);
    for (std::size_t i = 0; i < n; ++i)
        text += std::string(i == 0 ? "" : i + 1 == n ? " or " : ", ") + duct_exit_keys[i].name;
    return text;
}

// Runs the program; exceptions are left to main.
int run(int argc, char** argv) {
    // With arguments, KARVO is a command-line tool (or the calculator with
    // options); alone, the calculator.
    karvo::duct_settings settings;
    const char* palette_env = std::getenv("KARVO_PALETTE");
    std::string palette = palette_env ? palette_env : "";
    if (argc > 1) {
#if KARVO_COMMAND_LINE
        const cli_outcome asked = cli_run(argc, argv);
        if (!asked.start_calculator) return asked.status;
        settings = asked.settings;
        if (!asked.palette.empty()) palette = asked.palette;
#else
        (void)argv;
        std::fprintf(stderr, "karvo: this build has no options or subcommands (CLI11 and nlohmann-json were not "
                             "found when it was built)\n");
        return 2;
#endif
    }
    std::string why;
    terminal_options options;
    options.exit_row = duct_exit_row;
    options.is_exit_key = duct_is_exit_key;
    options.exit_keys_text = exit_keys_text();
    options.palette = palette == "vga" ? terminal_palette::vga : terminal_palette::own;
    auto term = terminal_backend::open(why, options);
    if (!term) {
        std::fprintf(stderr, "karvo: %s\n", why.c_str());
        return 1;
    }
    console_attach(term.get());
    duct_main(nullptr, settings);
    return 0;
}
}  // namespace

int main(int argc, char** argv) {
    // Whatever goes wrong is one line and status 2; the stack is unwound
    // on the way here, so every unfinished output file is removed.
    try {
        return run(argc, argv);
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "karvo: out of memory\n");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "karvo: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "karvo: an unexpected error\n");
    }
    return 2;
}
