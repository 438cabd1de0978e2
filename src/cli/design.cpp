/*
 * Turns a finished design outcome into the three forms it is written in: aligned text, a JSON
 * object and a run of CSV fields. Each writer dereferences the outcome's design without a test, so
 * the caller must have one. A candidate's sides are already in the units of the settings and are
 * written as they stand, while its friction, velocity and equivalent diameter, and the flow,
 * length and pressure drop, are held in inch-pound units and converted on the way out. The CSV
 * names and values come from separate functions whose order must agree.
 */
#include "cli/design.hpp"

#include "cli/numbers.hpp"
#include "cli/quantity.hpp"
#include "cli/report.hpp"
#include "cli/sizing.hpp"
#include "karvo/rules.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace {
// Eleven names, in the order in which append_design_csv() writes its values. A field added,
// dropped or moved here needs the same change there, or the values land under the wrong headings.
std::vector<std::string> fields_of(karvo::duct_units u) {
    using namespace karvo;
    return {"design_shape",
            csv_name("design_side_a", cell_diameter, u),
            csv_name("design_side_b", cell_diameter, u),
            csv_name("design_equivalent_diameter", cell_diameter, u),
            csv_name("design_friction", cell_friction, u),
            csv_name("design_velocity", cell_velocity, u),
            "design_decided_by",
            csv_name("smaller_side_a", cell_diameter, u),
            csv_name("smaller_side_b", cell_diameter, u),
            "smaller_breaks",
            csv_name("design_pressure_drop", cell_pressure_drop, u)};
}
// Built once at start-up, inch-pound at 0 and metric at 1, so design_csv_fields() can return a
// reference that outlives the call.
const std::vector<std::string> csv_fields[2] = {fields_of(karvo::duct_units::ip), fields_of(karvo::duct_units::si)};

// "14 in round", "12 x 24 in rectangular", "10 x 24 in flat oval": the
// short side or minor axis first, as the panel lists rectangles.
std::string duct_words(const karvo::duct_candidate& c, karvo::duct_units u) {
    // The unit is only a label here: the sides are not converted, so a metric candidate must
    // already hold millimetres.
    const char* unit = u == karvo::duct_units::ip ? "in" : "mm";
    const std::string sides =
        c.shape == karvo::duct_shape::round ? shortest_text(c.a) : shortest_text(c.a) + " x " + shortest_text(c.b);
    return sides + " " + unit + " " + shape_words(c.shape);
}

// The names of a set of limits, as a JSON array.
nlohmann::ordered_json limit_list(karvo::duct_limit_set set) {
    // Starting from array() makes an empty set come out as [] instead of null. The names follow
    // the order of duct_limits.
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (karvo::duct_limit l : karvo::duct_limits)
        if (duct_limit_in(set, l)) list.push_back(limit_name(l));
    return list;
}

// The chosen duct's pressure drop over the length given (in. of water).
double pressure_drop(const design_outcome& o) { return duct_pressure_drop(*o.length_ip, o.design->chosen.friction); }

nlohmann::ordered_json candidate_json(const karvo::duct_candidate& c, karvo::duct_units u) {
    nlohmann::ordered_json j;
    // The keys depend on the shape, so a reader of the JSON has to look at "shape" first: a round
    // duct has one "diameter" and no second side.
    if (c.shape == karvo::duct_shape::round) {
        j["diameter"] = c.a;
    } else {
        j[c.shape == karvo::duct_shape::rect ? "short_side" : "minor_axis"] = c.a;
        j[c.shape == karvo::duct_shape::rect ? "long_side" : "major_axis"] = c.b;
    }
    j["equivalent_diameter"] = output_from_ip(karvo::cell_diameter, c.equivalent_diameter, u);
    j["friction"] = output_from_ip(karvo::cell_friction, c.friction, u);
    j["velocity"] = output_from_ip(karvo::cell_velocity, c.velocity, u);
    return j;
}
}  // namespace

std::string design_text(const design_outcome& o) {
    const karvo::duct_units u = o.settings.units;
    const karvo::duct_design& d = *o.design;
    const karvo::duct_candidate& c = d.chosen;
    std::string out = "Duct            " + duct_words(c, u) + "\n";
    out += "Friction rate   " + duct_shown_text(karvo::cell_friction, c.friction, u) + " " + duct_unit_name(karvo::cell_friction, u) + "\n";
    out += "Velocity        " + duct_shown_text(karvo::cell_velocity, c.velocity, u) + " " + duct_unit_name(karvo::cell_velocity, u) + "\n";
    out += "Equivalent      " + duct_shown_text(karvo::cell_diameter, c.equivalent_diameter, u) + " " +
           duct_unit_name(karvo::cell_diameter, u) + " round\n";
    // pressure_drop() dereferences the length, so here and in the other two writers it is called
    // only when one was given.
    if (o.length_ip)
        out += "Pressure drop   " + duct_shown_text(karvo::cell_pressure_drop, pressure_drop(o), u) + " " +
               duct_unit_name(karvo::cell_pressure_drop, u) + " over " + duct_shown_text(karvo::cell_length, *o.length_ip, u) + " " +
               duct_unit_name(karvo::cell_length, u) + "\n";
    // The percent is read only inside this branch, which relies on a factor coming back only when
    // a percent was set.
    if (const std::optional<double> pdcf = design_compression_factor(o))
        out += "Compression     " + shortest_text(*o.settings.compression_pct) + " %: " + compression_words(*pdcf) + "\n";
    // Two sets of limits appear in this line: those that decided the choice, and those that the
    // duct ranked just below breaks. That duct may have the same area as the chosen one, as ties
    // go to the squarer; then "smaller" would be false, and the wording changes to "the squarer
    // ... of the same area".
    if (d.has_smaller) {
        const bool several = duct_limit_count(d.smaller_breaks_all) > 1;
        out += "Decided by      " + limit_names(d.deciding) + ": " +
               (d.smaller_same_area ? "the squarer " : "the next smaller, ") + duct_words(d.smaller, u) +
               (d.smaller_same_area ? " of the same area" : ",") + " breaks the " + limit_names(d.smaller_breaks_all) +
               (several ? " limits (" : " limit (") + duct_shown_text(karvo::cell_friction, d.smaller.friction, u) + " " +
               duct_unit_name(karvo::cell_friction, u) + ", " + duct_shown_text(karvo::cell_velocity, d.smaller.velocity, u) + " " +
               duct_unit_name(karvo::cell_velocity, u) + ")\n";
    } else {
        out += "Decided by      none: it is the smallest standard size\n";
    }
    return out;
}

nlohmann::ordered_json design_json(const design_outcome& o) {
    const karvo::duct_units u = o.settings.units;
    const karvo::duct_design& d = *o.design;
    nlohmann::ordered_json j;
    j["schema"] = "karvo-design/1";
    j["shape"] = shape_name(d.chosen.shape);
    j["duct"] = candidate_json(d.chosen, u);
    // The single name stands beside the full list: several limits can decide together, and
    // "decided_by" names one of them.
    j["decided_by"] = limit_name(d.decided_by);
    j["deciding_limits"] = limit_list(d.deciding);
    if (d.has_smaller) {
        nlohmann::ordered_json s = candidate_json(d.smaller, u);
        s["breaks"] = limit_name(d.smaller_breaks);
        s["breaks_all"] = limit_list(d.smaller_breaks_all);
        s["same_area"] = d.smaller_same_area;
        j["next_smaller"] = s;
    } else {
        // The key is kept with null when there is no smaller duct, unlike "length",
        // "pressure_drop" and "compression", which are left out when not given.
        j["next_smaller"] = nullptr;
    }
    j["flow"] = output_from_ip(karvo::cell_flow, o.flow_ip, u);
    // Roughness is held in feet and has its own conversion, as it is not one of the calculator's
    // cells.
    j["roughness"] = output_value(duct_roughness_from_ft(o.epsi, u), u);
    j["material"] = o.material;
    if (o.length_ip) {
        j["length"] = output_from_ip(karvo::cell_length, *o.length_ip, u);
        j["pressure_drop"] = output_from_ip(karvo::cell_pressure_drop, pressure_drop(o), u);
    }
    if (const std::optional<double> pdcf = design_compression_factor(o))
        j["compression"] = compression_json(*o.settings.compression_pct, *pdcf);
    j["friction_model"] = friction_model_id(o.settings.model);
    j["air"] = air_json(o.settings);
    nlohmann::ordered_json units = {{"sides", duct_unit_name(karvo::cell_diameter, u)},
                                    {"friction", duct_unit_name(karvo::cell_friction, u)},
                                    {"velocity", duct_unit_name(karvo::cell_velocity, u)},
                                    {"flow", duct_unit_name(karvo::cell_flow, u)},
                                    {"roughness", duct_roughness_unit_name(u)}};
    // The same test as for the values above, so that a unit is listed just when its quantity is
    // present.
    if (o.length_ip) {
        units["length"] = duct_unit_name(karvo::cell_length, u);
        units["pressure_drop"] = duct_unit_name(karvo::cell_pressure_drop, u);
    }
    add_air_units(units, u);
    j["units"] = units;
    return j;
}

const std::vector<std::string>& design_csv_fields(karvo::duct_units units) {
    // Anything but inch-pound takes the metric names. No field here is a flow, so the choice of
    // flow unit does not matter.
    return csv_fields[units == karvo::duct_units::ip ? 0 : 1];
}

// Writes no delimiter before the first field and none after the last, and no line end; the caller
// joins the run to the rest of the row.
void append_design_csv(std::string& out, const design_outcome& o, char delimiter) {
    const karvo::duct_units u = o.settings.units;
    const karvo::duct_design& d = *o.design;
    const karvo::duct_candidate& c = d.chosen;
    out += shape_name(c.shape);
    // A round duct repeats its diameter as side b, so a 14 in duct gives 14 in both columns. The
    // smaller duct's sides below follow the same rule.
    for (double v : {c.a, c.shape == karvo::duct_shape::round ? c.a : c.b,
                     output_from_ip(karvo::cell_diameter, c.equivalent_diameter, u),
                     output_from_ip(karvo::cell_friction, c.friction, u),
                     output_from_ip(karvo::cell_velocity, c.velocity, u)}) {
        out += delimiter;
        append_shortest(out, v);
    }
    out += delimiter;
    // Several deciding limits are separated by blanks, which no delimiter is.
    std::string deciding;
    for (karvo::duct_limit l : karvo::duct_limits)
        if (duct_limit_in(d.deciding, l)) deciding += (deciding.empty() ? "" : " ") + std::string(limit_name(l));
    // An empty set is written as the name of the limit none, so this column is not left blank.
    out += deciding.empty() ? limit_name(karvo::duct_limit::none) : deciding;
    out += delimiter;
    // The delimiters are written whether or not there is a smaller duct: without one, three fields
    // stay empty and the pressure drop keeps its column.
    if (d.has_smaller) append_shortest(out, d.smaller.a);
    out += delimiter;
    if (d.has_smaller) append_shortest(out, d.smaller.shape == karvo::duct_shape::round ? d.smaller.a : d.smaller.b);
    out += delimiter;
    // One limit only; the full set the smaller duct breaks is in the text and the JSON.
    if (d.has_smaller) out += limit_name(d.smaller_breaks);
    out += delimiter;
    if (o.length_ip) append_shortest(out, output_from_ip(karvo::cell_pressure_drop, pressure_drop(o), u));
}
