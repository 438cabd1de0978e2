/*
 * Reads a number with an optional unit and gives it back in the units of the chosen mode.
 * read_quantity splits the text into number and unit, finds the unit in one table and hands the
 * value to convert; read_quantity_in adds a range check, and read_plain takes no unit at all. Each
 * reader returns either a value or an error text, never both.
 */
#include "cli/quantity.hpp"

#include "cli/messages.hpp"
#include "cli/numbers.hpp"
#include "karvo/rules.hpp"
#include "karvo/settings.hpp"

#include <charconv>

namespace {
struct unit_spelling {
    int quantity;
    const char* spelling;  // as listed; matched in any case
    karvo::duct_units mode;  // the mode whose unit it is
};
// The first spelling of each unit of a quantity is the one listed.
using karvo::cell_diameter, karvo::cell_flow, karvo::cell_friction, karvo::cell_length, karvo::cell_velocity;
constexpr karvo::duct_units ip = karvo::duct_units::ip, si = karvo::duct_units::si, si_m3h = karvo::duct_units::si_m3h;
// Only flow has si_m3h rows. For the other quantities the si row serves that mode too, because
// convert treats the two metric modes alike there.
constexpr unit_spelling spellings[] = {
    {cell_flow, "CFM", ip},                {cell_flow, "L/s", si},
    {cell_flow, "m3/h", si_m3h},           {cell_flow, "lps", si},
    {cell_flow, "m\u00b3/h", si_m3h},
    {cell_diameter, "in", ip},             {cell_diameter, "mm", si},
    {cell_velocity, "ft/min", ip},         {cell_velocity, "m/s", si},
    {cell_velocity, "fpm", ip},
    {cell_friction, "in/100ft", ip},       {cell_friction, "Pa/m", si},
    {cell_length, "ft", ip},               {cell_length, "m", si},
    {karvo::cell_pressure_drop, "inwg", ip}, {karvo::cell_pressure_drop, "Pa", si},
    {roughness_quantity, "ft", ip},        {roughness_quantity, "mm", si},
    {temperature_quantity, "F", ip},       {temperature_quantity, "C", si},
    {temperature_quantity, "\u00b0F", ip}, {temperature_quantity, "\u00b0C", si},
    {altitude_quantity, "ft", ip},         {altitude_quantity, "m", si},
};

// Keeps the first spelling met for each mode, so the order of the table matters: flow gives "CFM,
// L/s, m3/h" and leaves out "lps". The mode's value is the array index, so it must lie between 0
// and 2.
std::string units_of(int quantity) {
    std::string list;
    bool seen_modes[3] = {};
    for (const unit_spelling& u : spellings) {
        if (u.quantity != quantity || seen_modes[static_cast<int>(u.mode)]) continue;
        seen_modes[static_cast<int>(u.mode)] = true;
        list += (list.empty() ? "" : ", ") + std::string(u.spelling);
    }
    return list;
}

// v in unit_mode's unit of quantity, in mode's unit; exact when they agree.
double convert(int quantity, double v, karvo::duct_units unit_mode, karvo::duct_units mode) {
    // For anything but flow only ip against metric counts: millimetres read in si_m3h mode come
    // back unchanged, without a rounding trip through ip.
    if (unit_mode == mode || (quantity != karvo::cell_flow && (unit_mode == karvo::duct_units::ip) == (mode == karvo::duct_units::ip)))
        return v;
    if (quantity == roughness_quantity) return duct_roughness_from_ft(duct_roughness_to_ft(v, unit_mode), mode);
    if (quantity == temperature_quantity) return duct_temp_from_f(duct_temp_to_f(v, unit_mode), mode);
    if (quantity == altitude_quantity) return duct_altitude_from_ft(duct_altitude_to_ft(v, unit_mode), mode);
    // The cells go through the ip unit: 1800 m3/h becomes CFM first, then about 500 L/s.
    return duct_from_ip(quantity, duct_to_ip(quantity, v, unit_mode), mode);
}
}  // namespace

quantity_read read_quantity(std::string_view text, int quantity, karvo::duct_units mode) {
    quantity_read out;
    const std::string_view all = text;
    // The trimmed view shares the buffer of text, so the pointer difference is the number of
    // leading blanks. Text of blanks alone becomes empty and ends as not a number.
    text.remove_prefix(static_cast<std::size_t>(trim_blanks(text).data() - text.data()));  // the blanks before it
    // The number is the longest start of the text that reads as one.
    std::size_t end = 0;
    while (end < text.size() && std::string_view("0123456789.+-eE").find(text[end]) != std::string_view::npos) ++end;
    // An exponent letter with no digits after it belongs to the unit (none has one yet).
    std::optional<double> number;
    // Shortens the run of number characters until it parses. "5e" falls back to 5 with the unit
    // "e"; "1e999" overflows, falls back to "1e99", and the "9" left over is then refused below.
    for (; end > 0 && !(number = parse_number(text.substr(0, end))); --end) {}
    if (!number) {
        out.error = not_a_number(all);
        return out;
    }
    const std::string unit = lower_ascii(trim_blanks(text.substr(end)));
    if (unit.empty()) {
        // A bare number is already in the mode's unit, so nothing is converted.
        out.value = *number;
        return out;
    }
    // Every unit begins with a letter: "1,5" is a number in another
    // locale's spelling, not 1 in the unit ",5".
    if (!((unit[0] >= 'a' && unit[0] <= 'z') || static_cast<unsigned char>(unit[0]) >= 0x80)) {
        out.error = not_a_number(all);
        return out;
    }
    // Both sides are lowered in ASCII only, so "cfm" matches "CFM" while the bytes of the degree
    // sign pass unchanged.
    for (const unit_spelling& u : spellings)
        if (u.quantity == quantity && unit == lower_ascii(u.spelling)) {
            out.value = convert(quantity, *number, u.mode, mode);
            return out;
        }
    out.error = "unknown unit " + quoted_text(text.substr(end)) + " (" + units_of(quantity) + ")";
    return out;
}

// A null range skips the check. Otherwise an empty text from range_problem means the value fits;
// any other text becomes the error and the value is dropped.
quantity_read read_plain(std::string_view text, const karvo::duct_entry_range* range) {
    quantity_read out;
    out.value = parse_number(text);
    if (!out.value) {
        out.error = not_a_number(text);
    } else if (range && !(out.error = range_problem(*out.value, *range)).empty()) {
        out.value.reset();
    }
    return out;
}

quantity_read read_quantity_in(std::string_view text, int quantity, karvo::duct_units mode, const karvo::duct_entry_range& range) {
    quantity_read out = read_quantity(text, quantity, mode);
    // The check follows the conversion, so the limits must be in the mode's units: "14in" in si
    // mode is tested as 355.6 mm.
    if (out.value && !(out.error = range_problem(*out.value, range)).empty()) out.value.reset();
    return out;
}

std::string not_a_number(std::string_view text) { return quoted_text(text) + " is not a number"; }




// The match is exact, capitals included: "SI" gives nothing.
std::optional<karvo::duct_units> units_named(std::string_view name) {
    if (name == "ip") return karvo::duct_units::ip;
    if (name == "si") return karvo::duct_units::si;
    if (name == "si-m3h") return karvo::duct_units::si_m3h;
    return std::nullopt;
}
