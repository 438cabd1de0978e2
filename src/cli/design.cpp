#include "cli/design.hpp"

#include "cli/numbers.hpp"
#include "cli/quantity.hpp"
#include "cli/sizing.hpp"
#include "karvo/rules.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace {
const std::vector<std::string> csv_fields[2] = {
    {"design_shape", "design_side_a_in", "design_side_b_in", "design_equivalent_diameter_in",
     "design_friction_inwg_per_100ft", "design_velocity_fpm", "design_decided_by", "smaller_side_a_in",
     "smaller_side_b_in", "smaller_breaks"},
    {"design_shape", "design_side_a_mm", "design_side_b_mm", "design_equivalent_diameter_mm",
     "design_friction_pa_per_m", "design_velocity_mps", "design_decided_by", "smaller_side_a_mm", "smaller_side_b_mm",
     "smaller_breaks"},
};

std::string limit_error(const char* name, double v, const char* why) {
    return std::string(name) + ": " + shortest_text(v) + " " + why;
}

// "14 in round", "12 x 24 in rectangular", "10 x 24 in flat oval": the
// short side or minor axis first, as the panel lists rectangles.
std::string duct_words(const duct_candidate& c, duct_units u) {
    const char* unit = u == duct_units::ip ? "in" : "mm";
    const std::string sides =
        c.shape == duct_shape::round ? shortest_text(c.a) : shortest_text(c.a) + " x " + shortest_text(c.b);
    return sides + " " + unit + " " + shape_words(c.shape);
}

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
    for (const std::string& e : {cell_range_error("flow", q.flow, cell_flow, u),
                                 cell_range_error("max-friction", q.max_friction, cell_friction, u)})
        if (!e.empty()) {
            out.error = e;
            return out;
        }
    if (q.max_velocity && !(*q.max_velocity > 0)) out.error = limit_error("max-velocity", *q.max_velocity, "is not above 0");
    if (q.max_height && !(*q.max_height > 0)) out.error = limit_error("max-height", *q.max_height, "is not above 0");
    if (!(q.aspect_max >= 1)) out.error = limit_error("aspect-max", q.aspect_max, "is below 1");
    if (!out.error.empty()) return out;
    if (!resolve_wall(q.material, q.roughness, u, out.epsi, out.material, out.error, out.warning)) return out;

    duct_design_limits limits{duct_to_ip(cell_friction, q.max_friction, u)};
    if (q.max_velocity) limits.max_velocity = duct_to_ip(cell_velocity, *q.max_velocity, u);
    if (q.max_height) limits.max_height = duct_to_ip(cell_diameter, *q.max_height, u);
    limits.aspect_max = q.aspect_max;
    out.flow_ip = duct_to_ip(cell_flow, q.flow, u);
    const duct_design d = duct_design_size(q.shape, out.flow_ip, limits, out.epsi, duct_settings_conditions(q.settings), u);
    if (!d.found) {
        out.error = std::string("no ") + shape_words(q.shape) + " duct meets the limits: the " + limit_name(d.unmet) + " limit cannot be met";
        return out;
    }
    out.design = d;
    return out;
}

std::string design_text(const design_outcome& o) {
    const duct_units u = o.settings.units;
    const duct_design& d = *o.design;
    const duct_candidate& c = d.chosen;
    std::string out = "Duct            " + duct_words(c, u) + "\n";
    out += "Friction rate   " + duct_shown_text(cell_friction, c.friction, u) + " " + duct_unit_name(cell_friction, u) + "\n";
    out += "Velocity        " + duct_shown_text(cell_velocity, c.velocity, u) + " " + duct_unit_name(cell_velocity, u) + "\n";
    out += "Equivalent      " + duct_shown_text(cell_diameter, c.equivalent_diameter, u) + " " +
           duct_unit_name(cell_diameter, u) + " round\n";
    if (d.has_smaller)
        out += std::string("Decided by      ") + limit_name(d.decided_by) + ": the next smaller, " + duct_words(d.smaller, u) +
               ", breaks the " + limit_name(d.smaller_breaks) + " limit (" +
               duct_shown_text(cell_friction, d.smaller.friction, u) + " " + duct_unit_name(cell_friction, u) + ", " +
               duct_shown_text(cell_velocity, d.smaller.velocity, u) + " " + duct_unit_name(cell_velocity, u) + ")\n";
    else
        out += "Decided by      none: it is the smallest standard size\n";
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
    if (d.has_smaller) {
        nlohmann::ordered_json s = candidate_json(d.smaller, u);
        s["breaks"] = limit_name(d.smaller_breaks);
        j["next_smaller"] = s;
    } else {
        j["next_smaller"] = nullptr;
    }
    j["flow"] = output_value(duct_from_ip(cell_flow, o.flow_ip, u), u);
    j["roughness"] = output_value(duct_roughness_from_ft(o.epsi, u), u);
    j["material"] = o.material;
    j["units"] = {{"sides", duct_unit_name(cell_diameter, u)}, {"friction", duct_unit_name(cell_friction, u)},
                  {"velocity", duct_unit_name(cell_velocity, u)}, {"flow", duct_unit_name(cell_flow, u)},
                  {"roughness", duct_roughness_unit_name(u)}};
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
    out += limit_name(d.decided_by);
    out += delimiter;
    if (d.has_smaller) append_shortest(out, d.smaller.a);
    out += delimiter;
    if (d.has_smaller) append_shortest(out, d.smaller.shape == duct_shape::round ? d.smaller.a : d.smaller.b);
    out += delimiter;
    if (d.has_smaller) out += limit_name(d.smaller_breaks);
}
