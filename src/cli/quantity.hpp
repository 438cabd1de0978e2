// Values as the command line takes them: a number, with or without a
// unit after it ("500", "500L/s", "1800 m3/h", "14in"), in any mode.
#pragma once

#include "karvo/rules.hpp"
#include "karvo/text.hpp"
#include "karvo/units.hpp"

#include <optional>
#include <string>
#include <string_view>

// The quantities the command line reads: the screen's cells 1 to 5, the
// roughness, and the air's temperature and altitude.
constexpr int roughness_quantity = 0;
constexpr int temperature_quantity = -1;
constexpr int altitude_quantity = -2;

struct quantity_read {
    std::optional<double> value;  // in the mode's units
    std::string error;            // why not, after the field's name
};

// Reads text as quantity (a cell, or roughness_quantity) in the mode's
// units. A unit written after the number converts from it; one this
// quantity has not is refused with the list of those it has.
quantity_read read_quantity(std::string_view text, int quantity, karvo::duct_units mode);

// Reads text as quantity in the mode's units, within range.
quantity_read read_quantity_in(std::string_view text, int quantity, karvo::duct_units mode, const karvo::duct_entry_range& range);

// Reads text as a number without a unit, within range when one is given.
quantity_read read_plain(std::string_view text, const karvo::duct_entry_range* range);


// The reason given after a field's name: "\"abc\" is not a number".
std::string not_a_number(std::string_view text);
// The library's words for a value out of range, and for a byte shown.
using karvo::cell_range_error;
using karvo::quoted_text;
using karvo::range_problem;

// The mode a --units value names: ip, si or si-m3h.
std::optional<karvo::duct_units> units_named(std::string_view name);
