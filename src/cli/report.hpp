// What `size` and `batch` write of a sized duct: text for people, one
// JSON object, and the CSV fields.
#pragma once

#include "cli/sizing.hpp"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

// Aligned lines with the units spelled out, the values as the screen
// shows them, then the rectangles as the panel lists them.
std::string text_report(const size_result& r);

// The object of the JSON schema "karvo-size/1" (see karvo --help): every
// quantity at full precision in the result's units, named in "units".
nlohmann::ordered_json json_report(const size_result& r);

// The result fields of a CSV row, the same for `size --format csv` and
// `batch`: their header names (the unit in each, "flow_lps"), and a result's values appended to out,
// separated by delimiter (shortest texts that read back to the same
// doubles; rectangles as "12x13 11x14 ..."). No value ever needs quoting.
// A CSV field's name: the quantity, then the unit of the cell's quantity
// in the mode ("velocity_fpm", "path_loss_pa").
std::string csv_name(const char* quantity, int cell, karvo::duct_units u);
const std::vector<std::string>& csv_result_fields(karvo::duct_units units);
void append_csv_result(std::string& out, const size_result& r, char delimiter);

// v with that many decimals, as text for people writes it.
std::string fixed_text(double v, int decimals);

// A flexible duct's compression as text writes it after the percent
// ("friction rate x 3.518 ...") and JSON ({"percent", "factor"}); the CSV
// field is "compression_factor".
std::string compression_words(double factor);
nlohmann::ordered_json compression_json(double percent, double factor);
inline const char* const compression_csv_field = "compression_factor";

// The air of the settings as the JSON outputs write it: {"temperature",
// "altitude", "density"} in the mode's units; and the friction model's id
// ("altshul-tsal", "colebrook").
nlohmann::ordered_json air_json(const karvo::duct_settings& s);
const char* friction_model_id(karvo::duct_friction_model m);
// The units of air_json's values, added to a JSON "units" object.
void add_air_units(nlohmann::ordered_json& units, karvo::duct_units u);
