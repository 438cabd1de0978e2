#include "console/keyboard.hpp"

#include "console/conio.hpp"

int getkey() {
    while (!bioskey(1)) dos_idle();
    int c = bioskey(0);
    if ((c & 0xFF) == 0) c = (c >> 8) | 128;
    return c & 0xFF;
}
