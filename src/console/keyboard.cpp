/*
 * Idles until a keystroke is waiting, then takes it and converts its word to a key code.
 */
#include "console/keyboard.hpp"

#include "console/conio.hpp"
#include "console/key_tables.hpp"

int getkey() {
    while (!bioskey(1)) dos_idle();
    return key_code_of(static_cast<unsigned>(bioskey(0)));
}

int key_code_of(unsigned word) { return keys::code_of(static_cast<std::uint16_t>(word)); }
