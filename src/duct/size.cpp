/*
 * Sizes one duct from its flow and one more value, or searches for a duct within limits, and
 * reports refusals as text instead of throwing. Both paths run alike: check the ranges in the
 * mode's units, resolve the wall, convert to inch-pound, compute, then add a warning when the flow
 * is not turbulent. size_duct computes through duct_resize, design_duct through duct_design_size.
 * A refused request leaves the result or design empty and the reason in error, so callers test
 * that before reading anything else.
 */
#include "karvo/size.hpp"

#include "karvo/flex.hpp"
#include "karvo/rules.hpp"
#include "karvo/text.hpp"

#include <cmath>
#include <strings.h>

namespace karvo {

namespace {
// The ids in table order, parted by commas, to end the refusal of an unknown material.
std::string material_list() {
    std::string list;
    for (const karvo::duct_wall_material& m : karvo::duct_materials) list += (list.empty() ? "" : ", ") + std::string(m.id);
    return list;
}
}  // namespace

// A material takes precedence: a roughness given along with it is not looked at.
bool resolve_wall(const std::optional<std::string>& material, const std::optional<double>& roughness, karvo::duct_units u,
                  double& epsi, std::string& id, std::string& error, std::vector<std::string>& warnings) {
    // The defaults go in first and stay there on a refusal, so the return value, not epsi or id,
    // tells whether the wall was accepted.
    epsi = karvo::duct_startup.epsi;
    id = karvo::duct_materials[karvo::material_default].id;
    if (material) {
        const karvo::duct_wall_material* found = nullptr;
        for (const karvo::duct_wall_material& m : karvo::duct_materials)
            if (strcasecmp(m.id, material->c_str()) == 0) found = &m;
        if (!found) {
            error = "material: " + quoted_text(*material) + " is not one of " + material_list();
            return false;
        }
        // The table holds feet, so no conversion is needed here, unlike for a typed roughness. The
        // id is taken in the table's spelling, not in the letter case the caller used.
        epsi = found->epsi;
        id = found->id;
    } else if (roughness) {
        const karvo::duct_roughness_range& lim = duct_roughness_range_for(u);
        const double e = *roughness;
        const std::string unit = duct_roughness_unit_name(u);
        const std::string shown = shortest_text(e) + " " + unit;
        // The ranges as they act (the screen's refusal text names 0.0100
        // as the top of the usual range, though it goes to 0.015).
        const karvo::duct_roughness_verdict verdict = duct_judge_roughness(e, u);
        // Judged in the mode's own unit, before converting, so a value typed exactly at a bound is
        // not pushed past it by rounding.
        if (verdict == karvo::duct_roughness_verdict::refused) {
            error = "roughness: " + shown + " is out of range: " + shortest_text(lim.accepted_lowest) + " to " +
                    shortest_text(lim.accepted_highest) + " " + unit;
            return false;
        }
        if (verdict == karvo::duct_roughness_verdict::taken_with_warning)
            warnings.push_back("roughness: " + shown + " taken, outside the usual " + shortest_text(lim.lowest) +
                               " to " + shortest_text(lim.highest) + " " + unit);
        // From here on the roughness is in feet, as the relations take it, whichever unit it was
        // typed in.
        epsi = duct_roughness_to_ft(e, u);
        id = "custom";
    }
    return true;
}

int sized_by_cell(sized_by by) {
    switch (by) {
    case sized_by::diameter: return karvo::cell_diameter;
    case sized_by::velocity: return karvo::cell_velocity;
    default: return karvo::cell_friction;
    }
}

const char* sized_by_name(sized_by by) {
    switch (by) {
    case sized_by::diameter: return "diameter";
    case sized_by::velocity: return "velocity";
    default: return "friction";
    }
}

// Returns at the first refusal, with result still empty; result is set only at the very end, once
// every value in it is computed.
size_outcome size_duct(const size_request& q) {
    size_outcome out;
    const int cell = sized_by_cell(q.by);
    const karvo::duct_units u = q.settings.units;
    const karvo::duct_conditions c = duct_settings_conditions(q.settings);
    const karvo::duct_startup_duct start = duct_startup_for(u);
    // In the mode's unit, for the range check and its message.
    const double length = q.length ? *q.length : duct_from_ip(karvo::cell_length, start.length, u);
    // All the messages are built first and the first one that is not empty is reported, so the
    // order of the list decides which of several bad values is named: flow, sizing value, length,
    // compression.
    for (const std::string& e : {cell_range_error("flow", q.flow, karvo::cell_flow, u), cell_range_error(sized_by_name(q.by), q.value, cell, u),
                                 cell_range_error("length", length, karvo::cell_length, u),
                                 q.settings.compression_pct ? compression_error(*q.settings.compression_pct) : std::string()})
        if (!e.empty()) {
            out.error = e;
            return out;
        }

    size_result r{};
    r.units = u;
    r.settings = q.settings;
    if (!resolve_wall(q.material, q.roughness, u, r.epsi, r.material, out.error, out.warnings)) return out;

    r.parm[0] = duct_to_ip(karvo::cell_flow, q.flow, u);
    // Cells count from 1 and parm from 0. The other dependent values stay 0 until duct_resize
    // fills them.
    r.parm[cell - 1] = duct_to_ip(cell, q.value, u);
    // A length not given is taken straight from the start-up duct, already in feet, which spares
    // it a second conversion and its rounding.
    r.parm[4] = q.length ? duct_to_ip(karvo::cell_length, length, u) : start.length;
    duct_resize(r.parm, cell, r.epsi, c);

    const bool metric = u != karvo::duct_units::ip;
    r.next_size = duct_size_up_for(r.parm[1], u);
    // The next size comes in the mode's unit, but the velocity and friction relations take inches:
    // 250 mm becomes 9.84 in.
    const double next_in = metric ? r.next_size / karvo::duct_mm_per_in : r.next_size;
    r.next_velocity = duct_velocity(r.parm[0], next_in);
    r.next_friction = duct_friction_in(next_in, r.next_velocity, r.epsi, c);
    r.rectangles = duct_rect_list_for(r.parm[1], start.aspect, u);
    // Copies that differ from c only in the model, so both factors are for the same air and
    // compression.
    karvo::duct_conditions ta = c, cw = c;
    ta.model = karvo::duct_friction_model::altshul_tsal;
    cw.model = karvo::duct_friction_model::colebrook;
    r.altshul_tsal_factor = duct_friction_factor(r.parm[1], r.parm[2], r.epsi, ta);
    r.colebrook_factor = duct_friction_factor(r.parm[1], r.parm[2], r.epsi, cw);
    const karvo::duct_conditions& other = c.model == karvo::duct_friction_model::colebrook ? ta : cw;
    // Positive when the other model gives more friction: 0.105 against 0.100 is 5 percent. It
    // divides by the friction rate in parm, so it must follow duct_resize.
    r.other_model_deviation_pct = (duct_friction_in(r.parm[1], r.parm[2], r.epsi, other) / r.parm[3] - 1.0) * 100.0;
    const std::string laminar = turbulence_warning(r.parm[1], r.parm[2], c);
    if (!laminar.empty()) out.warnings.push_back(laminar);
    out.result = r;
    return out;
}

std::string compression_error(double percent) {
    const std::string problem = range_problem(percent, karvo::duct_compression_range);
    return problem.empty() ? problem : "compression: " + problem;
}

// The compression has no unit and parm[1] is in inches in every mode, so nothing is converted
// here.
std::optional<double> size_compression_factor(const size_result& r) {
    if (!r.settings.compression_pct) return std::nullopt;
    return duct_compression_factor(*r.settings.compression_pct, r.parm[1]);
}

// Also nothing when the design was refused, as there is then no diameter to take the factor at.
std::optional<double> design_compression_factor(const design_outcome& o) {
    if (!o.settings.compression_pct || !o.design) return std::nullopt;
    return duct_compression_factor(*o.settings.compression_pct, o.design->chosen.equivalent_diameter);
}

std::string turbulence_warning(double d, double v, const karvo::duct_conditions& c) {
    const double re = duct_reynolds_in(d, v, c);
    // A Reynolds number exactly at the bound counts as turbulent. The result is only a warning:
    // callers still return the sizing.
    if (re >= karvo::duct_turbulent_reynolds) return {};
    return "the flow is not turbulent (Reynolds number " + std::to_string(static_cast<long>(re)) + ", below " +
           std::to_string(static_cast<long>(karvo::duct_turbulent_reynolds)) + "): the friction relations do not hold";
}

const char* shape_name(karvo::duct_shape shape) {
    switch (shape) {
    case karvo::duct_shape::rect: return "rect";
    case karvo::duct_shape::oval: return "oval";
    default: return "round";
    }
}

// Compares against shape_name, so the names read and written cannot drift apart. The match is
// exact, letter case included, unlike that of material ids.
std::optional<karvo::duct_shape> shape_named(std::string_view name) {
    for (karvo::duct_shape shape : {karvo::duct_shape::round, karvo::duct_shape::rect, karvo::duct_shape::oval})
        if (name == shape_name(shape)) return shape;
    return std::nullopt;
}

const char* shape_words(karvo::duct_shape shape) {
    switch (shape) {
    case karvo::duct_shape::rect: return "rectangular";
    case karvo::duct_shape::oval: return "flat oval";
    default: return "round";
    }
}

// Names come in the order of duct_limits, whatever order they were added to the set.
std::string limit_names(karvo::duct_limit_set set) {
    std::vector<const char*> names;
    for (karvo::duct_limit l : karvo::duct_limits)
        if (duct_limit_in(set, l)) names.push_back(limit_name(l));
    std::string out;
    for (std::size_t i = 0; i < names.size(); ++i)
        out += std::string(i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
    return out.empty() ? "none" : out;
}

const char* limit_name(karvo::duct_limit limit) {
    switch (limit) {
    case karvo::duct_limit::friction: return "friction";
    case karvo::duct_limit::velocity: return "velocity";
    case karvo::duct_limit::height: return "height";
    case karvo::duct_limit::aspect: return "aspect";
    default: return "none";
    }
}

std::string design_limits_error(const design_request& q) {
    const karvo::duct_units u = q.settings.units;
    // Prefixes the range message with the option's name, and passes an empty one through as a sign
    // that the value is in range.
    auto limit_error = [&](const char* name, double v, karvo::duct_limit l) {
        const std::string problem = range_problem(v, duct_limit_range(l, u));
        return problem.empty() ? problem : std::string(name) + ": " + problem;
    };
    // The optional limits are read only when given. With several out of range the first in this
    // order is reported.
    for (const std::string& e :
         {limit_error("max-friction", q.max_friction, karvo::duct_limit::friction),
          q.max_velocity ? limit_error("max-velocity", *q.max_velocity, karvo::duct_limit::velocity) : std::string(),
          q.max_height ? limit_error("max-height", *q.max_height, karvo::duct_limit::height) : std::string(),
          limit_error("aspect-max", q.aspect_max, karvo::duct_limit::aspect)})
        if (!e.empty()) return e;
    return {};
}

std::string design_refusal(karvo::duct_shape shape, karvo::duct_limit_set unmet) {
    const bool several = duct_limit_count(unmet) > 1;
    return std::string("no ") + shape_words(shape) + " duct meets the limits: the " + limit_names(unmet) +
           (several ? " limits cannot be met together" : " limit cannot be met");
}

// Expects limits that design_limits_error has passed; it checks nothing itself.
karvo::duct_design_limits design_limits_ip(const design_request& q) {
    const karvo::duct_units u = q.settings.units;
    // Only the friction limit is set here; a velocity or height limit not given keeps the default
    // of duct_design_limits.
    karvo::duct_design_limits limits{duct_to_ip(karvo::cell_friction, q.max_friction, u)};
    if (q.max_velocity) limits.max_velocity = duct_to_ip(karvo::cell_velocity, *q.max_velocity, u);
    // A height is a length across the duct, so it converts as a diameter does, between mm and in.
    if (q.max_height) limits.max_height = duct_to_ip(karvo::cell_diameter, *q.max_height, u);
    // A ratio of two sides, the same in every mode.
    limits.aspect_max = q.aspect_max;
    return limits;
}

design_outcome design_duct(const design_request& q) {
    design_outcome out;
    out.settings = q.settings;
    const karvo::duct_units u = q.settings.units;
    // The flow is reported before the limits, and the limits before the length and compression.
    for (const std::string& e : {cell_range_error("flow", q.flow, karvo::cell_flow, u), design_limits_error(q),
                                 q.length ? cell_range_error("length", *q.length, karvo::cell_length, u) : std::string(),
                                 q.settings.compression_pct ? compression_error(*q.settings.compression_pct) : std::string()})
        if (!e.empty()) {
            out.error = e;
            return out;
        }
    if (!resolve_wall(q.material, q.roughness, u, out.epsi, out.material, out.error, out.warnings)) return out;

    const karvo::duct_design_limits limits = design_limits_ip(q);
    out.flow_ip = duct_to_ip(karvo::cell_flow, q.flow, u);
    if (q.length) out.length_ip = duct_to_ip(karvo::cell_length, *q.length, u);
    // The limits and flow go in as inch-pound; the mode is passed as well.
    const karvo::duct_design d = duct_design_size(q.shape, out.flow_ip, limits, out.epsi, duct_settings_conditions(q.settings), u);
    // The flow, roughness and material stay filled in after this refusal; only design is left
    // empty.
    if (!d.found) {
        out.error = design_refusal(q.shape, d.unmet_all);
        return out;
    }
    const karvo::duct_conditions c = duct_settings_conditions(q.settings);
    const double de = d.chosen.equivalent_diameter;
    // Tested on the equivalent round duct: the velocity is the flow over that circle's area, not
    // over the chosen shape's own section.
    const std::string laminar = turbulence_warning(de, duct_velocity(out.flow_ip, de), c);
    if (!laminar.empty()) out.warnings.push_back(laminar);
    out.design = d;
    return out;
}

}  // namespace karvo
