// Keystrokes as the calculator's key codes.
#pragma once

// Waits for a key and returns its code, 1 to 255: an ordinary key gives its
// character; an extended key (character 0) gives 128 + its scan code, kept
// to 8 bits; a keystroke word of 0 gives 128. A key already waiting is
// returned at once, without an idle call.
int getkey();
// The key code getkey gives for a keystroke word.
int key_code_of(unsigned word);
