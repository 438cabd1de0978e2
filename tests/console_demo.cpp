// A small program on the terminal backend: draws a few glyphs in colour,
// then shows the code of each key until Esc.
#include "console/conio.hpp"
#include "console/keyboard.hpp"
#include "console/terminal/terminal_backend.hpp"

#include <cstdio>

int main() {
    std::string why;
    terminal_options options;
    options.exit_row = 16;
    auto term = terminal_backend::open(why, options);
    if (!term) {
        std::fprintf(stderr, "console_demo: %s\n", why.c_str());
        return 1;
    }
    console_attach(term.get());
    textbackground(0);
    clrscr();
    textbackground(1);
    textcolor(15);
    gotoxy(5, 5);
    cprintf("\xdb\xdf\xdf\xdc\xc4\xfa\xee\xf3\xdb");
    textcolor(14);
    gotoxy(22, 6);
    cprintf("%8ld ", 1000L);
    for (;;) {
        int k = getkey();
        textbackground(0);
        textcolor(7);
        gotoxy(1, 10);
        cprintf("key %3d  ", k);
        if (k == 27) break;
    }
    gotoxy(1, 16);
    console_exit(0);
}
