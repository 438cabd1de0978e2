/*
 * Turns a finished size_result into its three outputs: aligned text, a JSON object and a run of
 * CSV fields. The six cell quantities arrive in inch-pound units and are converted to the result's
 * mode only as they are written, while next_size already comes in that mode. The JSON and CSV
 * writers share the same conversion helpers, whereas the text writer rounds for reading. CSV
 * header names and CSV values are built by separate functions, so their order has to be kept in
 * step by hand.
 */
#include "cli/report.hpp"

#include "cli/numbers.hpp"
#include "karvo/rules.hpp"

#include <charconv>
#include <cstdio>

namespace {
// The units as CSV field names write them, by cell and mode.
constexpr const char* csv_units[3][karvo::duct_cells] = {
    {"cfm", "in", "fpm", "inwg_per_100ft", "ft", "inwg"},
    {"lps", "mm", "mps", "pa_per_m", "m", "pa"},
    {"m3h", "mm", "mps", "pa_per_m", "m", "pa"},
};

}  // namespace

// The table is read by the numeric value of the mode and then by the cell's index, so its rows
// must follow the order of duct_units. csv_name("flow", cell_flow, duct_units::si) picks "lps" and
// gives "flow_lps".
std::string csv_name(const char* quantity, int cell, karvo::duct_units u) {
    return std::string(quantity) + "_" + csv_units[static_cast<int>(u)][duct_cell_index(cell)];
}

namespace {
// Indexed by cell - 1, the same offset as size_result::parm. The texts are keys of the JSON
// schema, so changing one changes what readers of the output look up.
const char* const json_names[karvo::duct_cells] = {"flow", "diameter", "velocity", "friction", "length", "pressure_drop"};

// The CSV field names, by mode: the quantity and its unit.
std::vector<std::string> result_fields(karvo::duct_units u) {
    using namespace karvo;
    const bool ip = u == duct_units::ip;
    // These 19 names must stay in the order in which append_csv_result writes its values. A name
    // added, dropped or moved here alone shifts every later column under the wrong heading.
    return {csv_name("flow", cell_flow, u),
            csv_name("diameter", cell_diameter, u),
            csv_name("velocity", cell_velocity, u),
            csv_name("friction", cell_friction, u),
            csv_name("length", cell_length, u),
            csv_name("pressure_drop", cell_pressure_drop, u),
            ip ? "roughness_ft" : "roughness_mm",
            "roughness_material",
            csv_name("next_size", cell_diameter, u),
            csv_name("next_size_velocity", cell_velocity, u),
            csv_name("next_size_friction", cell_friction, u),
            "friction_model",
            "friction_factor_altshul_tsal",
            "friction_factor_colebrook",
            "other_model_deviation_pct",
            ip ? "air_temp_f" : "air_temp_c",
            ip ? "altitude_ft" : "altitude_m",
            ip ? "density_lb_ft3" : "density_kg_m3",
            "rectangles"};
}
// Built once at program start and then picked by the numeric value of the mode, so the three
// entries must stand in the order of duct_units.
const std::vector<std::string> csv_fields[3] = {result_fields(karvo::duct_units::ip), result_fields(karvo::duct_units::si),
                                                result_fields(karvo::duct_units::si_m3h)};


// The ratio as the panel stores it, single precision, at its shortest.
double ratio_value(float ratio) {
    // Widening the float directly would expose its binary error: 1.1f becomes about 1.10000002384
    // as a double. Writing the shortest text, "1.1", and reading that back as a double gives a
    // value that prints as 1.1 again.
    char text[32];
    auto r = std::to_chars(text, text + sizeof text, ratio);
    double v = 0;
    std::from_chars(text, r.ptr, v);
    return v;
}

// Text that is already wide enough comes back whole, never cut, so a long number pushes its line
// out instead of losing digits. The early test also keeps width - s.size() from wrapping below
// zero.
std::string pad_left(const std::string& s, std::size_t width) {
    return s.size() >= width ? s : std::string(width - s.size(), ' ') + s;
}

// std::to_chars writes no terminating zero, so the append runs from the buffer's start to the
// returned end pointer. Sixteen characters hold any 32-bit int with its sign.
void append_whole(std::string& out, int n) {
    char text[16];
    out.append(text, std::to_chars(text, text + sizeof text, n).ptr);
}

const char* fit_name(karvo::duct_rect_fit fit) {
    switch (fit) {
    case karvo::duct_rect_fit::too_small: return "too_small";
    case karvo::duct_rect_fit::too_large: return "too_large";
    default: return "listed";
    }
}

// An id that is not in the table yields "typed"; resolve_wall sets such an id, "custom", when the
// wall came from a roughness and not from a material.
const char* material_name(const std::string& id) {
    for (const karvo::duct_wall_material& m : karvo::duct_materials)
        if (id == m.id) return m.name;
    return "typed";
}

// v_ip must be in inch-pound units. A value already in the mode's units, such as next_size, must
// not pass through here or it would be converted twice.
double quantity_out(const size_result& r, int cell, double v_ip) { return output_from_ip(cell, v_ip, r.units); }

double roughness_out(const size_result& r) { return output_value(duct_roughness_from_ft(r.epsi, r.units), r.units); }

const char* model_id(karvo::duct_friction_model m) { return m == karvo::duct_friction_model::colebrook ? "colebrook" : "altshul-tsal"; }
const char* model_name(karvo::duct_friction_model m) { return m == karvo::duct_friction_model::colebrook ? "Colebrook-White" : "Altshul-Tsal"; }
karvo::duct_friction_model other_model(karvo::duct_friction_model m) {
    return m == karvo::duct_friction_model::colebrook ? karvo::duct_friction_model::altshul_tsal : karvo::duct_friction_model::colebrook;
}

// The air as given, in the mode's units, and its density.
double temp_out(const size_result& r) { return output_value(duct_temp_from_f(r.settings.air_temp_f, r.units), r.units); }
double altitude_out(const size_result& r) { return output_value(duct_altitude_from_ft(r.settings.altitude_ft, r.units), r.units); }
const char* temp_unit(karvo::duct_units u) { return u == karvo::duct_units::ip ? "\u00b0F" : "\u00b0C"; }
const char* altitude_unit(karvo::duct_units u) { return u == karvo::duct_units::ip ? "ft" : "m"; }
const char* density_unit(karvo::duct_units u) { return u == karvo::duct_units::ip ? "lb/ft\u00b3" : "kg/m\u00b3"; }

// A negative number brings its own minus sign, so only the plus is added: 2.34 at one decimal
// gives "+2.3", and zero gives "+0.0".
std::string signed_fixed(double v, int decimals) { return (v >= 0 ? "+" : "") + fixed_text(v, decimals); }
}  // namespace

std::string text_report(const size_result& r) {
    const karvo::duct_units u = r.units;
    const bool metric = u != karvo::duct_units::ip;
    const char* side_unit = metric ? "mm" : "in";
    std::string out;
    for (int cell = karvo::cell_flow; cell <= karvo::cell_pressure_drop; ++cell) {
        // Labels fill 15 columns and values 9. A label must not exceed 15 characters, since the
        // subtraction is unsigned and would wrap to a huge count; the fixed labels below are
        // padded by hand to the same 15.
        const std::string label = duct_cell_label(cell);
        out += label + std::string(15 - label.size(), ' ') + pad_left(duct_shown_text(cell, r.parm[cell - 1], u), 9) +
               " " + duct_unit_name(cell, u) + "\n";
    }
    out += "Roughness      " + pad_left(fixed_text(roughness_out(r), metric ? 4 : 5), 9) + " " +
           duct_roughness_unit_name(u) + " (" + material_name(r.material) + ")\n";
    // next_size is printed as it stands because it is already in the mode's units, while the
    // velocity and friction at that size are still inch-pound and go through duct_shown_text.
    out += "Next size up   " + pad_left(shortest_text(r.next_size), 9) + " " + side_unit + ", at " +
           duct_shown_text(karvo::cell_velocity, r.next_velocity, u) + " " + duct_unit_name(karvo::cell_velocity, u) + " and " +
           duct_shown_text(karvo::cell_friction, r.next_friction, u) + " " + duct_unit_name(karvo::cell_friction, u) + "\n";
    const karvo::duct_friction_model m = r.settings.model;
    // The factor of the model in use comes first and the other model's after it. The percentage
    // belongs to the other model's friction rate, not to its factor.
    const bool colebrook = m == karvo::duct_friction_model::colebrook;
    out += "Friction factor" + pad_left(fixed_text(colebrook ? r.colebrook_factor : r.altshul_tsal_factor, 5), 9) + " " +
           model_name(m) + "; " + model_name(other_model(m)) + " " +
           fixed_text(colebrook ? r.altshul_tsal_factor : r.colebrook_factor, 5) + ", friction rate " +
           signed_fixed(r.other_model_deviation_pct, 1) + " %\n";
    char density[32];
    // Four significant digits suit both density units, whose sizes differ by more than ten times:
    // 0.075 stays 0.075 and 1.2041 becomes 1.204.
    std::snprintf(density, sizeof density, "%.4g", duct_settings_density(r.settings));
    out += "Air            " + pad_left(shortest_text(temp_out(r)), 9) + " " + temp_unit(u) + " at " +
           shortest_text(altitude_out(r)) + " " + altitude_unit(u) + ", " + density + " " + density_unit(u) + "\n";
    // The percentage is dereferenced without a test of its own, so this line relies on a factor
    // being returned only when the settings carry a compression.
    if (const std::optional<double> pdcf = size_compression_factor(r)) out += "Compression    " + pad_left(shortest_text(*r.settings.compression_pct), 9) + " %: " + compression_words(*pdcf) + "\n";
    out += std::string("\nRectangular ducts of equal friction (short x long side in ") +
           (metric ? "millimetres" : "inches") + ", long/short):\n";
    switch (r.rectangles.fit) {
    case karvo::duct_rect_fit::too_small: out += metric ? "  none: below 50 x 50 mm\n" : "  none: below 1 x 1 in\n"; break;
    case karvo::duct_rect_fit::too_large: out += metric ? "  none: sides over 9999 mm\n" : "  none: sides over 999 in\n"; break;
    default:
        for (int i = 0; i < r.rectangles.count; ++i) {
            const karvo::duct_rect_row& row = r.rectangles.rows[i];
            char line[64];
            // The column widths match the largest sides the messages above name: four digits in
            // millimetres, three in inches. The shorter side is aligned right and the longer left,
            // so the "x" stands in one column.
            std::snprintf(line, sizeof line, metric ? "  %4d x %-4d %4s\n" : "  %3d x %-3d %4s\n", row.shorter,
                          row.longer, fixed_text(static_cast<double>(row.ratio), 1).c_str());
            out += line;
        }
    }
    return out;
}

nlohmann::ordered_json json_report(const size_result& r) {
    const karvo::duct_units u = r.units;
    // ordered_json keeps keys in the order they are inserted, so the sequence of assignments below
    // is the order of the output.
    nlohmann::ordered_json j;
    j["schema"] = "karvo-size/1";
    for (int cell = karvo::cell_flow; cell <= karvo::cell_pressure_drop; ++cell)
        j[json_names[cell - 1]] = quantity_out(r, cell, r.parm[cell - 1]);
    j["roughness"] = roughness_out(r);
    j["material"] = r.material;
    j["next_size"] = {{"diameter", r.next_size},
                      {"velocity", quantity_out(r, karvo::cell_velocity, r.next_velocity)},
                      {"friction", quantity_out(r, karvo::cell_friction, r.next_friction)}};
    // Created as an explicit array so that a result without rectangles writes "rows": [] and not
    // null, which a default-constructed value would give.
    nlohmann::ordered_json rows = nlohmann::ordered_json::array();
    if (r.rectangles.fit == karvo::duct_rect_fit::listed)
        for (int i = 0; i < r.rectangles.count; ++i) {
            const karvo::duct_rect_row& row = r.rectangles.rows[i];
            rows.push_back({{"short", row.shorter}, {"long", row.longer}, {"ratio", ratio_value(row.ratio)}});
        }
    j["rectangles"] = {{"fit", fit_name(r.rectangles.fit)}, {"rows", rows}};
    j["friction_factor"] = {{"model", friction_model_id(r.settings.model)},
                            {"altshul_tsal", r.altshul_tsal_factor},
                            {"colebrook", r.colebrook_factor},
                            {"other_model_deviation_percent", r.other_model_deviation_pct}};
    // The "compression" key is present only when there is a factor; a reader of the object has to
    // allow for its absence.
    if (const std::optional<double> pdcf = size_compression_factor(r))
        j["compression"] = compression_json(*r.settings.compression_pct, *pdcf);
    j["air"] = air_json(r.settings);
    nlohmann::ordered_json names;
    for (int cell = karvo::cell_flow; cell <= karvo::cell_pressure_drop; ++cell) names[json_names[cell - 1]] = duct_unit_name(cell, u);
    names["roughness"] = duct_roughness_unit_name(u);
    // Rectangle sides are lengths of the same kind as the diameter, so they share its unit name.
    // The same unit holds for the diameter in "next_size".
    names["rectangles"] = duct_unit_name(karvo::cell_diameter, u);
    add_air_units(names, u);
    j["units"] = names;
    return j;
}

std::string fixed_text(double v, int decimals) {
    char text[64];
    // std::to_chars ignores the locale, so the decimal mark is a point everywhere. Sign, whole
    // digits, point and decimals together must fit the 64 characters.
    auto r = std::to_chars(text, text + sizeof text, v, std::chars_format::fixed, decimals);
    return std::string(text, r.ptr);
}

std::string compression_words(double factor) {
    return "friction rate x " + fixed_text(factor, 3) + " (the flexible duct's correction)";
}

nlohmann::ordered_json compression_json(double percent, double factor) {
    // A braced list of pairs that each begin with a string becomes a JSON object, not an array of
    // arrays.
    return {{"percent", percent}, {"factor", factor}};
}

nlohmann::ordered_json air_json(const karvo::duct_settings& s) {
    const karvo::duct_units u = s.units;
    return {{"temperature", output_value(duct_temp_from_f(s.air_temp_f, u), u)},
            {"altitude", output_value(duct_altitude_from_ft(s.altitude_ft, u), u)},
            {"density", duct_settings_density(s)}};
}

// Gives other source files the id that model_id holds with internal linkage, so the JSON and CSV
// outputs here and elsewhere spell it alike.
const char* friction_model_id(karvo::duct_friction_model m) { return model_id(m); }

void add_air_units(nlohmann::ordered_json& units, karvo::duct_units u) {
    // The keys repeat those of air_json but land beside the other unit names in one flat object,
    // so none of them may be used there for another quantity.
    units["temperature"] = temp_unit(u);
    units["altitude"] = altitude_unit(u);
    units["density"] = density_unit(u);
}

const std::vector<std::string>& csv_result_fields(karvo::duct_units units) { return csv_fields[static_cast<int>(units)]; }

// Writes no delimiter before the first field or after the last, so the caller can join these
// fields to others of its own.
void append_csv_result(std::string& out, const size_result& r, char delimiter) {
    for (int cell = karvo::cell_flow; cell <= karvo::cell_pressure_drop; ++cell) {
        append_shortest(out, quantity_out(r, cell, r.parm[cell - 1]));
        out += delimiter;
    }
    append_shortest(out, roughness_out(r));
    out += delimiter;
    out += r.material;
    // next_size enters the list unconverted, while the two values after it are turned from
    // inch-pound into the mode's units first.
    for (double v : {r.next_size, quantity_out(r, karvo::cell_velocity, r.next_velocity),
                     quantity_out(r, karvo::cell_friction, r.next_friction)}) {
        out += delimiter;
        append_shortest(out, v);
    }
    out += delimiter;
    out += model_id(r.settings.model);
    for (double v : {r.altshul_tsal_factor, r.colebrook_factor, r.other_model_deviation_pct, temp_out(r), altitude_out(r),
                     duct_settings_density(r.settings)}) {
        out += delimiter;
        append_shortest(out, v);
    }
    // Written even when no rectangles follow, so the last field is then empty and the row still
    // has as many fields as the header.
    out += delimiter;
    if (r.rectangles.fit == karvo::duct_rect_fit::listed)
        for (int i = 0; i < r.rectangles.count; ++i) {
            // The space goes before each pair except the first, so the list gains no stray blank
            // at either end: "12x13 11x14".
            if (i) out += ' ';
            append_whole(out, r.rectangles.rows[i].shorter);
            out += 'x';
            append_whole(out, r.rectangles.rows[i].longer);
        }
}
