// KARVO on the terminal it is started in.
#include "calc/calc.hpp"
#include "console/conio.hpp"
#include "console/terminal/terminal_backend.hpp"

#include <cstdio>

int main() {
    std::string why;
    auto term = terminal_backend::open(why);
    if (!term) {
        std::fprintf(stderr, "karvo: %s\n", why.c_str());
        return 1;
    }
    console_attach(term.get());
    duct_main();
}
