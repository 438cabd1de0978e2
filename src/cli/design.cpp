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
const std::vector<std::string> csv_fields[2] = {
    {"design_shape", "design_side_a_in", "design_side_b_in", "design_equivalent_diameter_in",
     "design_friction_inwg_per_100ft", "design_velocity_fpm", "design_decided_by", "smaller_side_a_in",
     "smaller_side_b_in", "smaller_breaks", "design_pressure_drop_inwg"},
    {"design_shape", "design_side_a_mm", "design_side_b_mm", "design_equivalent_diameter_mm",
     "design_friction_pa_per_m", "design_velocity_mps", "design_decided_by", "smaller_side_a_mm", "smaller_side_b_mm",
     "smaller_breaks", "design_pressure_drop_pa"},
};

// "14 in round", "12 x 24 in rectangular", "10 x 24 in flat oval": the
// short side or minor axis first, as the panel lists rectangles.
std::string duct_words(const duct_candidate& c, duct_units u) {
    const char* unit = u == duct_units::ip ? "in" : "mm";
    const std::string sides =
        c.shape == duct_shape::round ? shortest_text(c.a) : shortest_text(c.a) + " x " + shortest_text(c.b);
    return sides + " " + unit + " " + shape_words(c.shape);
}

// The names of a set of limits, as a JSON array.
nlohmann::ordered_json limit_list(duct_limit_set set);

nlohmann::ordered_json candidate_json(const duct_candidate& c, duct_units u) {
    nlohmann::ordered_json j;
    if (c.shape == duct_shape::round) {
        j["diameter"] = c.a;
    } else {
        j[c.shape == duct_shape::rect ? "short_side" : "minor_axis"] = c.a;
        j[c.shape == duct_shape::rect ? "long_side" : "major_axis"] = c.b;
    }
    j["equivalent_diameter"] = output_value(duct_from_ip(cell_diameter, c.equivalent_diameter, u), u);
    j["friction"] = output_value(duct_from_ip(cell_friction, c.friction, u), u);
    j["velocity"] = output_value(duct_from_ip(cell_velocity, c.velocity, u), u);
    return j;
}
}  // namespace

const char* shape_name(duct_shape shape) {
    switch (shape) {
    case duct_shape::rect: return "rect";
    case duct_shape::oval: return "oval";
    default: return "round";
    }
}

std::optional<duct_shape> shape_named(std::string_view name) {
    for (duct_shape shape : {duct_shape::round, duct_shape::rect, duct_shape::oval})
        if (name == shape_name(shape)) return shape;
    return std::nullopt;
}

const char* shape_words(duct_shape shape) {
    switch (shape) {
    case duct_shape::rect: return "rectangular";
    case duct_shape::oval: return "flat oval";
    default: return "round";
    }
}

namespace {
nlohmann::ordered_json limit_list(duct_limit_set set) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (duct_limit l : duct_limits)
        if (duct_limit_in(set, l)) list.push_back(limit_name(l));
    return list;
}
}  // namespace

std::string limit_names(duct_limit_set set) {
    std::vector<const char*> names;
    for (duct_limit l : duct_limits)
        if (duct_limit_in(set, l)) names.push_back(limit_name(l));
    std::string out;
    for (std::size_t i = 0; i < names.size(); ++i)
        out += std::string(i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
    return out.empty() ? "none" : out;
}

const char* limit_name(duct_limit limit) {
    switch (limit) {
    case duct_limit::friction: return "friction";
    case duct_limit::velocity: return "velocity";
    case duct_limit::height: return "height";
    case duct_limit::aspect: return "aspect";
    default: return "none";
    }
}

design_outcome design_duct(const design_request& q) {
    design_outcome out;
    out.settings = q.settings;
    const duct_units u = q.settings.units;
    auto limit_error = [&](const char* name, double v, duct_limit l) {
        const std::string problem = range_problem(v, duct_limit_range(l, u));
        return problem.empty() ? problem : std::string(name) + ": " + problem;
    };
    for (const std::string& e :
         {cell_range_error("flow", q.flow, cell_flow, u), limit_error("max-friction", q.max_friction, duct_limit::friction),
          q.max_velocity ? limit_error("max-velocity", *q.max_velocity, duct_limit::velocity) : std::string(),
          q.max_height ? limit_error("max-height", *q.max_height, duct_limit::height) : std::string(),
          limit_error("aspect-max", q.aspect_max, duct_limit::aspect),
          q.length ? cell_range_error("length", *q.length, cell_length, u) : std::string()})
        if (!e.empty()) {
            out.error = e;
            return out;
        }
    if (!resolve_wall(q.material, q.roughness, u, out.epsi, out.material, out.error, out.warnings)) return out;

    duct_design_limits limits{duct_to_ip(cell_friction, q.max_friction, u)};
    if (q.max_velocity) limits.max_velocity = duct_to_ip(cell_velocity, *q.max_velocity, u);
    if (q.max_height) limits.max_height = duct_to_ip(cell_diameter, *q.max_height, u);
    limits.aspect_max = q.aspect_max;
    out.flow_ip = duct_to_ip(cell_flow, q.flow, u);
    if (q.length) out.length_ip = duct_to_ip(cell_length, *q.length, u);
    const duct_design d = duct_design_size(q.shape, out.flow_ip, limits, out.epsi, duct_settings_conditions(q.settings), u);
    if (!d.found) {
        const bool several = (d.unmet_all & (d.unmet_all - 1)) != 0;
        out.error = std::string("no ") + shape_words(q.shape) + " duct meets the limits: the " + limit_names(d.unmet_all) +
                    (several ? " limits cannot be met together" : " limit cannot be met");
        return out;
    }
    const duct_conditions c = duct_settings_conditions(q.settings);
    const double de = d.chosen.equivalent_diameter;
    const std::string laminar = turbulence_warning(de, duct_velocity(out.flow_ip, de), c);
    if (!laminar.empty()) out.warnings.push_back(laminar);
    out.design = d;
    return out;
}

namespace {
// The chosen duct's pressure drop over the length given (in. of water).
double pressure_drop(const design_outcome& o) { return o.design->chosen.friction * *o.length_ip / 100.0; }
}  // namespace

std::string design_text(const design_outcome& o) {
    const duct_units u = o.settings.units;
    const duct_design& d = *o.design;
    const duct_candidate& c = d.chosen;
    std::string out = "Duct            " + duct_words(c, u) + "\n";
    out += "Friction rate   " + duct_shown_text(cell_friction, c.friction, u) + " " + duct_unit_name(cell_friction, u) + "\n";
    out += "Velocity        " + duct_shown_text(cell_velocity, c.velocity, u) + " " + duct_unit_name(cell_velocity, u) + "\n";
    out += "Equivalent      " + duct_shown_text(cell_diameter, c.equivalent_diameter, u) + " " +
           duct_unit_name(cell_diameter, u) + " round\n";
    if (o.length_ip)
        out += "Pressure drop   " + duct_shown_text(cell_pressure_drop, pressure_drop(o), u) + " " +
               duct_unit_name(cell_pressure_drop, u) + " over " + duct_shown_text(cell_length, *o.length_ip, u) + " " +
               duct_unit_name(cell_length, u) + "\n";
    if (d.has_smaller) {
        const bool several = (d.smaller_breaks_all & (d.smaller_breaks_all - 1)) != 0;
        out += "Decided by      " + limit_names(d.deciding) + ": " +
               (d.smaller_same_area ? "the squarer " : "the next smaller, ") + duct_words(d.smaller, u) +
               (d.smaller_same_area ? " of the same area" : ",") + " breaks the " + limit_names(d.smaller_breaks_all) +
               (several ? " limits (" : " limit (") + duct_shown_text(cell_friction, d.smaller.friction, u) + " " +
               duct_unit_name(cell_friction, u) + ", " + duct_shown_text(cell_velocity, d.smaller.velocity, u) + " " +
               duct_unit_name(cell_velocity, u) + ")\n";
    } else {
        out += "Decided by      none: it is the smallest standard size\n";
    }
    return out;
}

nlohmann::ordered_json design_json(const design_outcome& o) {
    const duct_units u = o.settings.units;
    const duct_design& d = *o.design;
    nlohmann::ordered_json j;
    j["schema"] = "karvo-design/1";
    j["shape"] = shape_name(d.chosen.shape);
    j["duct"] = candidate_json(d.chosen, u);
    j["decided_by"] = limit_name(d.decided_by);
    j["deciding_limits"] = limit_list(d.deciding);
    if (d.has_smaller) {
        nlohmann::ordered_json s = candidate_json(d.smaller, u);
        s["breaks"] = limit_name(d.smaller_breaks);
        s["breaks_all"] = limit_list(d.smaller_breaks_all);
        s["same_area"] = d.smaller_same_area;
        j["next_smaller"] = s;
    } else {
        j["next_smaller"] = nullptr;
    }
    j["flow"] = output_value(duct_from_ip(cell_flow, o.flow_ip, u), u);
    j["roughness"] = output_value(duct_roughness_from_ft(o.epsi, u), u);
    j["material"] = o.material;
    if (o.length_ip) {
        j["length"] = output_value(duct_from_ip(cell_length, *o.length_ip, u), u);
        j["pressure_drop"] = output_value(duct_from_ip(cell_pressure_drop, pressure_drop(o), u), u);
    }
    j["friction_model"] = friction_model_id(o.settings.model);
    j["air"] = air_json(o.settings);
    nlohmann::ordered_json units = {{"sides", duct_unit_name(cell_diameter, u)},
                                    {"friction", duct_unit_name(cell_friction, u)},
                                    {"velocity", duct_unit_name(cell_velocity, u)},
                                    {"flow", duct_unit_name(cell_flow, u)},
                                    {"roughness", duct_roughness_unit_name(u)}};
    if (o.length_ip) {
        units["length"] = duct_unit_name(cell_length, u);
        units["pressure_drop"] = duct_unit_name(cell_pressure_drop, u);
    }
    add_air_units(units, u);
    j["units"] = units;
    return j;
}

const std::vector<std::string>& design_csv_fields(duct_units units) {
    return csv_fields[units == duct_units::ip ? 0 : 1];
}

void append_design_csv(std::string& out, const design_outcome& o, char delimiter) {
    const duct_units u = o.settings.units;
    const duct_design& d = *o.design;
    const duct_candidate& c = d.chosen;
    out += shape_name(c.shape);
    for (double v : {c.a, c.shape == duct_shape::round ? c.a : c.b,
                     output_value(duct_from_ip(cell_diameter, c.equivalent_diameter, u), u),
                     output_value(duct_from_ip(cell_friction, c.friction, u), u),
                     output_value(duct_from_ip(cell_velocity, c.velocity, u), u)}) {
        out += delimiter;
        append_shortest(out, v);
    }
    out += delimiter;
    // Several deciding limits are separated by blanks, which no delimiter is.
    std::string deciding;
    for (duct_limit l : duct_limits)
        if (duct_limit_in(d.deciding, l)) deciding += (deciding.empty() ? "" : " ") + std::string(limit_name(l));
    out += deciding.empty() ? limit_name(duct_limit::none) : deciding;
    out += delimiter;
    if (d.has_smaller) append_shortest(out, d.smaller.a);
    out += delimiter;
    if (d.has_smaller) append_shortest(out, d.smaller.shape == duct_shape::round ? d.smaller.a : d.smaller.b);
    out += delimiter;
    if (d.has_smaller) out += limit_name(d.smaller_breaks);
    out += delimiter;
    if (o.length_ip) append_shortest(out, output_value(duct_from_ip(cell_pressure_drop, pressure_drop(o), u), u));
}
