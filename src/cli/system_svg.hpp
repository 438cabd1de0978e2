// A sized duct system drawn as one self-contained SVG drawing: a
// schematic tree from the fan at the left, each section a straight line
// from the junction it leaves to its end, the sections leaving one place
// below each other in file order, each subtree in its own band of rows;
// on each its name, duct, flow and loss, at each outlet its path total
// and excess; the critical path heavier and in a second colour, named in
// a legend with the fan's pressures and the units.
#pragma once

#include "cli/system_input.hpp"
#include "karvo/settings.hpp"
#include "system/system.hpp"

#include <string>
#include <vector>

// A text placed in the drawing: its box (left, top, width, height, in px)
// and what it says.
struct svg_text_box {
    double x, y, width, height;
    std::string text;
};

struct system_drawing {
    std::string svg;
    std::vector<svg_text_box> texts;  // every text's box, as laid out
};

system_drawing draw_system(const system_input& in, const karvo::system_sizing& r, const karvo::duct_settings& s);
