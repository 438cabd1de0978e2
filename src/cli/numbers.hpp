// Numbers as the command line reads and writes them: the decimal point is
// always '.', whatever the locale.
#pragma once

#include "karvo/units.hpp"

#include <optional>
#include <string>
#include <string_view>

// text without the blanks and tabs around it.
std::string_view trim_blanks(std::string_view text);
// text with its ASCII capitals made small.
std::string lower_ascii(std::string_view text);

// The finite number that text spells, with blanks around it allowed;
// nothing when it is empty, not wholly a number, or not finite.
std::optional<double> parse_number(std::string_view text);

// The shortest text that reads back to the same double, in plain decimals
// from 1e-6 to 1e15 ("0.1", "1000", "0.0003", "13.906452872192926") and
// with an exponent outside them ("1e-07").
std::string shortest_text(double v);
// The same, appended to out.
void append_shortest(std::string& out, double v);

// A value for JSON and CSV output in a mode's units. Metric values are
// converted from the inch-pound computation and carry the conversion's
// last-bit error: they are given to 15 significant digits, the precision a
// conversion keeps (30 m, not 29.999999999999996). Inch-pound values are
// given as they are, at full precision.
double output_value(double v, duct_units units);
