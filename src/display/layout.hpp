// The places of the calculator's screen, in its columns (1 to 80) and rows
// (1 to 25): the results table, the status and entry lines, the rectangle
// panel.
#pragma once

namespace layout {
// The results table: its frame from column 5 to 31, rows 5 to 12; the
// labels at column 7, the values in the eight columns from 22, the marker
// of the current cell at 30; cell 1 (the flow) on row 6.
constexpr int table_left = 5, table_right = 31, table_top = 5, table_bottom = 12;
constexpr int label_col = 7, value_col = 22, marker_col = 30;
constexpr int value_row(int cell) { return cell + 5; }
// The status line (messages and the roughness), the entry line below it.
constexpr int status_row = 14, entry_row = 15;
// The start of a message, and of the roughness line, on the status line.
constexpr int status_col = 5;
// The rectangle panel: its frame from column 50 to 67, its rows from 6.
constexpr int panel_left = 50, panel_right = 67, panel_first_row = 6;
}  // namespace layout
