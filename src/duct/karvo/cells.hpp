// The six quantities of a duct, by their cell on the calculator's screen
// (1 to 6): the one numbering every face and the units table use. The
// pressure drop is only ever computed.
#pragma once

namespace karvo {
enum duct_cell : int {
    cell_flow = 1,           // CFM
    cell_diameter = 2,       // in
    cell_velocity = 3,       // ft/min
    cell_friction = 4,       // in. of water per 100 ft
    cell_length = 5,         // ft
    cell_pressure_drop = 6,  // in. of water
};
constexpr int duct_cells = 6;
}  // namespace karvo
// The index 0 to 5 of a cell, a number outside 1 to 6 taken as the nearest end.
constexpr int duct_cell_index(int cell) { return cell < 1 ? 0 : cell > karvo::duct_cells ? karvo::duct_cells - 1 : cell - 1; }
