// The calculator's screen: the results table, the status line with its
// warning tone, and the panel of rectangular ducts of equal friction.
// The screen is the only state; every routine sets the colours it writes
// with and leaves them set.
#pragma once

#include "karvo/units.hpp"

// Results table: the frame on rows 5 to 12, columns 5 to 31, and the six
// labels, white frame and light grey labels on blue.
void duct_start();
// All six values (flow CFM, diameter in, velocity ft/min, friction rate
// in./100 ft, length ft, pressure drop in.) in yellow on blue, from column
// 22 of rows 6 to 11. Flow, velocity and length are truncated toward zero.
// The values are inch-pound; in a metric mode they are shown converted,
// with the metric formats (diameter also whole).
void duct_fresh_all(const double* par, karvo::duct_units units = karvo::duct_units::ip);
// How a value is drawn: the current cell in light cyan, the others in yellow.
enum duct_look : int { highlighted = 0, plain = 1 };
// One value of cell 1..6 in that look. Eight columns and a blank, or
// longer whole.
void duct_fresh(duct_look look, int cell, double variable, karvo::duct_units units = karvo::duct_units::ip);
// The marker dot (byte 0xFA) at column 30 of the cell's row, in the
// current colours.
void duct_dot(int cell);

// The texts of the status line, by the codes the calculator has always
// given them: the range messages are numbered by their cell.
enum class duct_status : int {
    roughness_range = 0,
    flow_range = 1,
    diameter_range = 2,
    velocity_range = 3,
    friction_range = 4,
    length_range = 5,
    too_many_figures = 6,
    clear = 8,
    nothing = 9,
    roughness_prompt = 10,
};
// The range message of cell 1 to 5.
constexpr duct_status duct_range_status(int cell) { return static_cast<duct_status>(cell); }

// Status line, row 14, columns 1 to 38 on black: the message in red (the
// four range messages of flow to friction rate with a 90 ms tone of
// 50 Hz), the line cleared, nothing, or the roughness prompt in green.
// Leaves the background blue. The texts are those of the mode's units.
void duct_beep(duct_status status, karvo::duct_units units = karvo::duct_units::ip);
// Makes the status line ready for a new text: when it holds characters of
// an earlier one, they are cleared as code 8 clears them; a line already
// blank is left exactly as it is. Callers set their colours after it.
void duct_status_ready();

// The panel of rectangles with the friction loss of the round duct of
// diameter d (in): from the square to flat, ending at the first row whose
// long over short side reaches aspect, at a short side of 2 in or less, or
// at 15 rows. Drawn from row 6 of columns 50 to 67; below its bottom edge
// the rows are blanked in black to row 23. In a metric mode the list is
// the millimetre one (duct_rect_list_mm), drawn from column 51.
void duct_rect_pop(double d, double aspect, karvo::duct_units units = karvo::duct_units::ip);

// The flow (CFM) that the round duct of diameter d (in) carries at
// friction rate ff (in. of water per 100 ft) with roughness e (ft),
// iterated from the flow q (duct_flow_iterate), with the number of passes
// written as "Iterations: n" at (2, 2) in the current colours.
double duct_flow_d(double q, double ff, double d, double e);
