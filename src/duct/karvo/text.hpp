// The texts of the duct library's results and refusals: numbers at full
// precision whatever the locale, bytes made safe to show, and the words of
// a value outside its range. Used by every face that writes them.
#pragma once

#include "karvo/rules.hpp"
#include "karvo/units.hpp"

#include <string>
#include <string_view>

namespace karvo {

// A value for JSON and CSV output in a mode's units. Metric values are
// converted from the inch-pound computation and carry the conversion's
// last-bit error: they are given to 15 significant digits, the precision a
// conversion keeps (30 m, not 29.999999999999996). Inch-pound values are
// given as they are, at full precision.
double output_value(double v, karvo::duct_units units);
// A value computed in inch-pound, in the mode's unit of the cell, for output.
double output_from_ip(int cell, double v_ip, karvo::duct_units units);

// The shortest text that reads back to the same double, in plain decimals
// from 1e-6 to 1e15 ("0.1", "1000", "0.0003", "13.906452872192926") and
// with an exponent outside them ("1e-07"), whatever the locale.
std::string shortest_text(double v);
// The same, appended to out.
void append_shortest(std::string& out, double v);

// text as a message may show it on a terminal: every byte that is not
// printable (a control, or one that starts no valid UTF-8 character, the
// C1 controls included) written as \xNN; the rest as it is.
std::string printable(std::string_view text);
// text in double quotes, as printable() writes it.
std::string quoted_text(std::string_view text);

// "20 is out of range: 50 ≤ CFM ≤ 200,000" (empty when v lies inside r).
std::string range_problem(double v, const karvo::duct_entry_range& r);
// "flow: 20 is out of range: 50 ≤ CFM ≤ 200,000" for a value of field name
// typed as cell in the mode, or nothing when v lies inside its range.
std::string cell_range_error(const char* name, double v, int cell, karvo::duct_units units);

}  // namespace karvo
