// The PC's 16 text colours as the screen shows them, 0xRRGGBB by attribute
// nibble (0 black to 15 white), for every face that draws the screen in
// colour of its own (the README's pictures, the web page).
#pragma once

#include <cstdint>

inline constexpr std::uint32_t pc_palette[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};
