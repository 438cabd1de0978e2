// Numbers as the command line reads and writes them: the decimal point is
// always '.', whatever the locale.
#pragma once

#include "karvo/text.hpp"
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

// Written as the library writes numbers.
using karvo::append_shortest;
using karvo::output_from_ip;
using karvo::output_value;
using karvo::shortest_text;
