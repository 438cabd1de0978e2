// The sixteen colours of the PC's text screen, by their attribute numbers:
// 0 to 7 for backgrounds and foregrounds, 8 to 15 (the bright ones) for
// foregrounds.
#pragma once

namespace pc {
enum colour : int {
    black, blue, green, cyan, red, magenta, brown, light_grey,
    dark_grey, light_blue, light_green, light_cyan, light_red, light_magenta, yellow, white,
};
}  // namespace pc
