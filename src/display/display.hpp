// The calculator's screen: the results table, the status line with its
// warning tone, and the panel of rectangular ducts of equal friction.
// The screen is the only state; every routine sets the colours it writes
// with and leaves them set.
#pragma once

// Results table: the frame on rows 5 to 12, columns 5 to 31, and the six
// labels, white frame and light grey labels on blue.
void duct_start();
// All six values (flow CFM, diameter in, velocity ft/min, friction rate
// in./100 ft, length ft, pressure drop in.) in yellow on blue, from column
// 22 of rows 6 to 11. Flow, velocity and length are truncated toward zero.
void duct_fresh_all(const double* par);
// One value of cell 1..6: highlighted (light cyan) when flipper is below 1,
// else in the normal yellow. Eight columns and a blank, or longer whole.
void duct_fresh(int flipper, int cell, double variable);
// The marker dot (byte 0xFA) at column 30 of the cell's row, in the
// current colours.
void duct_dot(int cell);

// Status line, row 14, columns 1 to 38 on black. Codes: 0 and below the
// roughness range, 1 to 5 the range of that cell (with a 90 ms tone of
// 50 Hz for 1 to 4), 6 the figure limit, 7 and 8 clear the line, 9 writes
// nothing, 10 and above the roughness prompt in green. Leaves the
// background blue.
void duct_beep(int cell);
// Makes the status line ready for a new text: when it holds characters of
// an earlier one, they are cleared as code 8 clears them; a line already
// blank is left exactly as it is. Callers set their colours after it.
void duct_status_ready();

// The panel of rectangles with the friction loss of the round duct of
// diameter d (in): from the square to flat, ending at the first row whose
// long over short side reaches aspect, at a short side of 2 in or less, or
// at 15 rows. Drawn from row 6 of columns 50 to 67; below its bottom edge
// the rows are blanked in black to row 23.
void duct_rect_pop(double d, double aspect);
