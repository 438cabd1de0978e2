/*
 * Turns a sized system into the three outputs of the command: an aligned text table with a
 * summary, CSV, and a JSON object. Each output takes the input and the sizing together and matches
 * them by position, so index i must mean the same section in in.names, in.sections and r.sections,
 * and in in.rows for the CSV. Flows, velocities and pressures are held in inch-pound units and
 * converted to the mode's units as they are written, while duct sides are already in the mode's
 * length and go out as they stand. The text rounds for reading; the CSV and JSON figures do not go
 * through its rounding.
 */
#include "cli/system_report.hpp"

#include "cli/csv.hpp"
#include "cli/design.hpp"
#include "cli/numbers.hpp"
#include "cli/report.hpp"
#include "karvo/rules.hpp"

#include <algorithm>
#include <charconv>

namespace {
using karvo::printable;
using karvo::cell_diameter, karvo::cell_flow, karvo::cell_friction, karvo::cell_length, karvo::cell_pressure_drop,
    karvo::cell_velocity;
}  // namespace

// The value is converted before it is rounded, so the decimals apply to the unit shown. In Pa,
// -0.04 becomes "-0.0" and then "0.0", while -0.2 holds a digit other than 0 and keeps its sign.
std::string pressure_text(double v_ip, karvo::duct_units u) {
    const double v = duct_from_ip(cell_pressure_drop, v_ip, u);
    std::string out = fixed_text(v, u == karvo::duct_units::ip ? 3 : 1);
    // A loss that rounds to nothing is 0, not "-0.000".
    if (out.find_first_not_of("-0.") == std::string::npos && out[0] == '-') out.erase(0, 1);
    return out;
}

// Counts the bytes whose top two bits are not 10, the mark of a UTF-8 continuation byte. "é" is
// the bytes C3 A9: A9 masked with C0 gives 80 and is skipped, so the letter counts as one column.
std::size_t columns(const std::string& s) {
    return static_cast<std::size_t>(std::count_if(s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

namespace {
// Two sides alone do not tell a rectangular duct from an oval one, so the shape's name follows
// them; a single diameter needs none.
std::string duct_shown(const karvo::duct_candidate& d) {
    return duct_size_text(d) + (d.shape == karvo::duct_shape::round ? "" : std::string(" ") + shape_name(d.shape));
}

// The section it leaves from; empty for the fan.
const std::string& from_name(const system_input& in, int section) {
    // Static because the function returns a reference: the empty string for the fan must outlive
    // the call. The other result refers into in, and so is good only as long as in lives.
    static const std::string none;
    const int p = in.sections[static_cast<std::size_t>(section)].parent;
    return p < 0 ? none : in.names[static_cast<std::size_t>(p)];
}
}  // namespace

// For a round duct only a is read, and b has no part in the text. The drawing splits the two-sided
// form at its "x", so a change to the separator must be made there too.
std::string duct_size_text(const karvo::duct_candidate& d) {
    return d.shape == karvo::duct_shape::round ? shortest_text(d.a) : shortest_text(d.a) + "x" + shortest_text(d.b);
}

// Works in two passes: every cell is first made as text, then the widths are taken over the
// finished cells, so that the padding fits what is printed. The critical path, the fan's figures
// and the outlets' excess follow the table.
std::string system_text(const system_input& in, const karvo::system_sizing& r, const karvo::duct_settings& s) {
    const karvo::duct_units u = s.units;
    const std::size_t n = r.sections.size();
    // A table: a header row, a row of units, then one row a section.
    std::vector<std::vector<std::string>> table = {
        {"Section", "From", "Flow", "Duct", "Velocity", "Friction", "Length", "Friction", "Fittings", "Section", "Path"},
        {"", "", duct_unit_name(cell_flow, u), duct_unit_name(cell_diameter, u), duct_unit_name(cell_velocity, u),
         u == karvo::duct_units::ip ? "in/100 ft" : duct_unit_name(cell_friction, u), duct_unit_name(cell_length, u),
         "loss", "loss", "loss", "loss"}};
    // A compressed flexible duct's friction rate is corrected: by how much.
    if (in.compressed) {
        // Both heading rows and every section row gain this cell together. The widths are sized
        // from the first row and indexed by each row's cells, so a row longer than the first would
        // run past them.
        table[0].push_back("Flex");
        table[1].push_back("PDCF");
    }
    for (std::size_t i = 0; i < n; ++i) {
        const karvo::section_figures& f = r.sections[i];
        // Names go in already made printable, so that the width is measured on the same text that
        // is written.
        table.push_back({printable(in.names[i]), printable(from_name(in, static_cast<int>(i))),
                         duct_shown_text(cell_flow, f.flow, u), duct_shown(f.duct),
                         duct_shown_text(cell_velocity, f.duct.velocity, u),
                         duct_shown_text(cell_friction, f.duct.friction, u),
                         duct_shown_text(cell_length, in.sections[i].length, u), pressure_text(f.friction_loss, u),
                         pressure_text(f.fittings_loss, u), pressure_text(f.loss, u), pressure_text(f.path_loss, u)});
        // A section without a factor still gets its cell, left empty, to keep the rows equally
        // long.
        if (in.compressed)
            table.back().push_back(f.compression_factor ? fixed_text(*f.compression_factor, 3) : std::string());
    }
    std::vector<std::size_t> width(table[0].size(), 0);
    for (const auto& row : table)
        for (std::size_t c = 0; c < row.size(); ++c) width[c] = std::max(width[c], columns(row[c]));
    std::string out = "Losses in " + std::string(duct_unit_name(cell_pressure_drop, u)) + "\n";
    for (const auto& row : table) {
        std::string line;
        for (std::size_t c = 0; c < row.size(); ++c) {
            // Padded by columns and not by bytes, or a name with accents would pull its row out of
            // line. The subtraction cannot go below zero, since the width is the largest over
            // these same cells.
            const std::string pad(width[c] - columns(row[c]), ' ');
            // Names and ducts to the left, numbers to the right.
            line += (c ? "  " : "") + (c < 2 || c == 3 ? row[c] + pad : pad + row[c]);
        }
        // An empty last cell, such as a missing compression factor, would leave its padding at the
        // end of the line. On a line of blanks alone npos + 1 wraps to 0 and the whole line goes.
        line.erase(line.find_last_not_of(' ') + 1);
        out += line + "\n";
    }
    std::string path;
    // The indices are written in their stored order, from the fan outward; the last one is taken
    // below as the critical outlet.
    for (int i : r.critical_path) path += (path.empty() ? "" : " > ") + printable(in.names[static_cast<std::size_t>(i)]);
    const std::string p_unit = duct_unit_name(cell_pressure_drop, u);
    out += "\nCritical path        fan > " + path + "\n";
    out += "Fan flow             " + duct_shown_text(cell_flow, r.fan_flow, u) + " " + duct_unit_name(cell_flow, u) + "\n";
    out += "Fan total pressure   " + pressure_text(r.fan_total, u) + " " + p_unit + "\n";
    out += "Fan static pressure  " + pressure_text(r.fan_static, u) + " " + p_unit + "\n";
    out += "\nExcess at each outlet, for its damper (" + p_unit + "):\n";
    // Only outlets are listed here, so only their names set the width; a long name on an inner
    // section does not widen the list.
    std::size_t name_width = 0;
    for (std::size_t i = 0; i < n; ++i)
        if (r.sections[i].outlet) name_width = std::max(name_width, columns(printable(in.names[i])));
    for (std::size_t i = 0; i < n; ++i) {
        if (!r.sections[i].outlet) continue;
        const std::string name = printable(in.names[i]);
        out += "  " + name + std::string(name_width - columns(name), ' ') + "  " + pressure_text(r.sections[i].excess, u) +
               (r.critical_path.back() == static_cast<int>(i) ? "  (critical)" : "") + "\n";
    }
    return out;
}

// The order here must match the order in which system_csv writes its values, as nothing else ties
// a heading to its figure.
std::vector<std::string> system_csv_fields(karvo::duct_units u) {
    return {csv_name("flow_total", cell_flow, u),
            "duct_size",
            "duct_shape",
            csv_name("velocity", cell_velocity, u),
            csv_name("velocity_pressure", cell_pressure_drop, u),
            csv_name("friction_rate", cell_friction, u),
            csv_name("friction_loss", cell_pressure_drop, u),
            csv_name("fittings_loss", cell_pressure_drop, u),
            csv_name("section_loss", cell_pressure_drop, u),
            csv_name("path_loss", cell_pressure_drop, u),
            csv_name("excess", cell_pressure_drop, u),
            "critical"};
}

// The flag holds for the whole file, so the extra column is there for all rows or for none.
std::vector<std::string> system_csv_fields(const system_input& in, karvo::duct_units u) {
    std::vector<std::string> fields = system_csv_fields(u);
    if (in.compressed) fields.push_back(compression_csv_field);
    return fields;
}

// Repeats the input's own cells first, then adds the figures, so that a row can be matched with
// the file it came from.
std::string system_csv(const system_input& in, const karvo::system_sizing& r, const karvo::duct_settings& s, char delimiter) {
    const karvo::duct_units u = s.units;
    std::string out;
    // The header alone decides how many input columns are written. With five header cells and a
    // row of three, two empty cells are added and the figures still begin in the sixth column;
    // cells beyond the header are left out.
    const std::size_t width = in.header.size();
    for (std::size_t c = 0; c < width; ++c) {
        if (c) out += delimiter;
        append_csv_field(out, in.header[c], delimiter);
    }
    for (const std::string& f : system_csv_fields(in, u)) {
        out += delimiter;
        append_csv_field(out, f, delimiter);
    }
    out += '\n';
    for (std::size_t i = 0; i < r.sections.size(); ++i) {
        const karvo::section_figures& f = r.sections[i];
        const std::vector<std::string>& row = in.rows[i];
        for (std::size_t c = 0; c < width; ++c) {
            if (c) out += delimiter;
            if (c < row.size()) append_csv_field(out, row[c], delimiter);
        }
        // Writes the delimiter before the value, as every figure follows another cell; no
        // delimiter is left at the end of the row.
        auto number = [&](double v) {
            out += delimiter;
            append_shortest(out, v);
        };
        // This is the flow the sizing gives the section, not the flow its row may state, which
        // stands among the input's cells.
        number(output_from_ip(cell_flow, f.flow, u));
        out += delimiter;
        out += duct_size_text(f.duct);
        out += delimiter;
        out += shape_name(f.duct.shape);
        number(output_from_ip(cell_velocity, f.duct.velocity, u));
        number(output_from_ip(cell_pressure_drop, f.velocity_pressure, u));
        number(output_from_ip(cell_friction, f.duct.friction, u));
        for (double v : {f.friction_loss, f.fittings_loss, f.loss, f.path_loss}) number(output_from_ip(cell_pressure_drop, v, u));
        // The delimiter is written even when the section is no outlet. The empty cell then says
        // that excess does not apply, which a 0 would not.
        out += delimiter;
        if (f.outlet) append_shortest(out, output_from_ip(cell_pressure_drop, f.excess, u));
        out += delimiter;
        out += f.critical ? "yes" : "no";
        if (in.compressed) {
            out += delimiter;
            if (f.compression_factor) append_shortest(out, *f.compression_factor);
        }
        out += '\n';
    }
    return out;
}

// Builds the sections and the outlets in one loop, then assembles the outer object, whose keys
// keep the order in which they are set. Names go in as read, without the text report's printable
// form.
nlohmann::ordered_json system_json(const system_input& in, const karvo::system_sizing& r, const karvo::duct_settings& s) {
    const karvo::duct_units u = s.units;
    auto name_json = [&](int i) { return nlohmann::ordered_json(in.names[static_cast<std::size_t>(i)]); };
    nlohmann::ordered_json sections = nlohmann::ordered_json::array(), outlets = nlohmann::ordered_json::array();
    for (std::size_t i = 0; i < r.sections.size(); ++i) {
        const karvo::section_figures& f = r.sections[i];
        const karvo::system_section& sec = in.sections[i];
        nlohmann::ordered_json j;
        j["name"] = in.names[i];
        j["from"] = sec.parent < 0 ? nlohmann::ordered_json(nullptr) : name_json(sec.parent);
        // "flow" is what the section itself was given, null when it was given none; "flow_total"
        // is the figure from the sizing.
        j["flow"] = sec.flow ? nlohmann::ordered_json(output_from_ip(cell_flow, *sec.flow, u)) : nlohmann::ordered_json(nullptr);
        j["flow_total"] = output_from_ip(cell_flow, f.flow, u);
        nlohmann::ordered_json duct;
        duct["shape"] = shape_name(f.duct.shape);
        duct["fixed"] = sec.duct.has_value();
        if (f.duct.shape == karvo::duct_shape::round) {
            // The sides are not converted, unlike the equivalent diameter below, which is held in
            // inch-pound units.
            duct["diameter"] = f.duct.a;
        } else {
            const bool rect = f.duct.shape == karvo::duct_shape::rect;
            duct[rect ? "short_side" : "minor_axis"] = f.duct.a;
            duct[rect ? "long_side" : "major_axis"] = f.duct.b;
        }
        duct["equivalent_diameter"] = output_from_ip(cell_diameter, f.duct.equivalent_diameter, u);
        j["duct"] = duct;
        j["velocity"] = output_from_ip(cell_velocity, f.duct.velocity, u);
        j["velocity_pressure"] = output_from_ip(cell_pressure_drop, f.velocity_pressure, u);
        j["friction_rate"] = output_from_ip(cell_friction, f.duct.friction, u);
        j["length"] = output_from_ip(cell_length, sec.length, u);
        j["roughness"] = output_value(duct_roughness_from_ft(sec.roughness, u), u);
        // The key is left out when there is no factor. Reading the percentage relies on it being
        // set wherever a factor is.
        if (f.compression_factor) j["compression"] = compression_json(*sec.compression_pct, *f.compression_factor);
        j["friction_loss"] = output_from_ip(cell_pressure_drop, f.friction_loss, u);
        nlohmann::ordered_json fittings = nlohmann::ordered_json::array();
        // The losses stand in the order of the section's fittings: name and count come from the
        // input, the figures from the sizing, both at index k.
        for (std::size_t k = 0; k < f.fittings.size(); ++k) {
            const karvo::fitting_loss& fl = f.fittings[k];
            fittings.push_back({{"name", karvo::fitting_name(sec.fittings[k].what)},
                                {"count", sec.fittings[k].count},
                                {"k", fl.k},
                                {"velocity_pressure", output_from_ip(cell_pressure_drop, fl.velocity_pressure, u)},
                                {"pressure_drop", output_from_ip(cell_pressure_drop, fl.loss, u)}});
        }
        j["fittings"] = fittings;
        j["fittings_loss"] = output_from_ip(cell_pressure_drop, f.fittings_loss, u);
        j["section_loss"] = output_from_ip(cell_pressure_drop, f.loss, u);
        j["path_loss"] = output_from_ip(cell_pressure_drop, f.path_loss, u);
        j["outlet"] = f.outlet;
        j["excess"] = f.outlet ? nlohmann::ordered_json(output_from_ip(cell_pressure_drop, f.excess, u)) : nlohmann::ordered_json(nullptr);
        j["critical"] = f.critical;
        sections.push_back(j);
        // Repeats each outlet's figures in a list of their own; "path_total" is the same value as
        // that section's "path_loss".
        if (f.outlet)
            outlets.push_back({{"section", in.names[i]},
                               {"path_total", output_from_ip(cell_pressure_drop, f.path_loss, u)},
                               {"excess", output_from_ip(cell_pressure_drop, f.excess, u)}});
    }
    nlohmann::ordered_json path = nlohmann::ordered_json::array();
    for (int i : r.critical_path) path.push_back(name_json(i));
    nlohmann::ordered_json j;
    j["schema"] = "karvo-system/1";
    j["sections"] = sections;
    j["outlets"] = outlets;
    j["critical_path"] = path;
    j["fan"] = {{"flow", output_from_ip(cell_flow, r.fan_flow, u)},
                {"total_pressure", output_from_ip(cell_pressure_drop, r.fan_total, u)},
                {"static_pressure", output_from_ip(cell_pressure_drop, r.fan_static, u)}};
    j["friction_model"] = friction_model_id(s.model);
    j["air"] = air_json(s);
    // Names the unit of each kind of figure above, so these must change together with the
    // conversions.
    nlohmann::ordered_json units = {{"flow", duct_unit_name(cell_flow, u)},
                                    {"sides", duct_unit_name(cell_diameter, u)},
                                    {"velocity", duct_unit_name(cell_velocity, u)},
                                    {"friction", duct_unit_name(cell_friction, u)},
                                    {"length", duct_unit_name(cell_length, u)},
                                    {"pressure", duct_unit_name(cell_pressure_drop, u)},
                                    {"roughness", duct_roughness_unit_name(u)}};
    add_air_units(units, u);
    j["units"] = units;
    return j;
}
