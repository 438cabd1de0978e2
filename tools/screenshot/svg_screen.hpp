// Renders the virtual PC screen as an SVG picture: a grid of 80 x 25 cells,
// backgrounds as rectangles, the block glyphs as rectangles too (so that
// frames join up in any font), other glyphs as monospace text, in the 16
// colours of the PC palette.
#pragma once

#include "console/screen.hpp"

#include <string>

std::string screen_to_svg(const pc_screen& s);
