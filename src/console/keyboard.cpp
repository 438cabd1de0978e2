#include "console/keyboard.hpp"

#include "console/conio.hpp"

int getkey() {
    while (!bioskey(1)) dos_idle();
    return key_code_of(static_cast<unsigned>(bioskey(0)));
}

int key_code_of(unsigned word) {
    const int c = static_cast<int>(word & 0xFFFF);
    return ((c & 0xFF) == 0 ? (c >> 8) | 128 : c) & 0xFF;
}
