/*
 * Sizes one round duct from a flow and one further quantity, and settles the roughness of its
 * wall. size_duct checks the input in the user's units, converts it to inch-pound, solves the
 * duct, and then derives the next size up, the equal rectangles and a comparison of both friction
 * models. Bad input is returned as an error text and doubtful input as warnings beside a result.
 * The mapping from the chosen quantity to its cell steers both the range check and the solving.
 */
#include "cli/sizing.hpp"

#include "cli/numbers.hpp"
#include "cli/quantity.hpp"
#include "karvo/rules.hpp"

#include <strings.h>

namespace {
std::string material_list() {
    std::string list;
    for (const duct_wall_material& m : duct_materials) list += (list.empty() ? "" : ", ") + std::string(m.id);
    return list;
}
}  // namespace

// A material takes precedence over a roughness, and with neither the startup wall stands. Both
// outputs are set to that default first, so they hold usable values even after a refusal; the
// return value tells whether to use them. Warnings are appended, so earlier ones in the vector
// survive.
bool resolve_wall(const std::optional<std::string>& material, const std::optional<double>& roughness, duct_units u,
                  double& epsi, std::string& id, std::string& error, std::vector<std::string>& warnings) {
    epsi = duct_startup.epsi;
    id = duct_materials[material_default].id;
    if (material) {
        const duct_wall_material* found = nullptr;
        for (const duct_wall_material& m : duct_materials)
            if (strcasecmp(m.id, material->c_str()) == 0) found = &m;
        if (!found) {
            error = "material: " + quoted_text(*material) + " is not one of " + material_list();
            return false;
        }
        // The id is copied from the table and not from the input, so outputs carry one spelling
        // whatever case was typed.
        epsi = found->epsi;
        id = found->id;
    } else if (roughness) {
        // The range and the verdict apply to the number as typed, in the mode's units; only an
        // accepted value is converted to feet.
        const duct_roughness_range& lim = duct_roughness_range_for(u);
        const double e = *roughness;
        const std::string unit = duct_roughness_unit_name(u);
        const std::string shown = shortest_text(e) + " " + unit;
        // The ranges as they act (the screen's refusal text names 0.0100
        // as the top of the usual range, though it goes to 0.015).
        const duct_roughness_verdict verdict = duct_judge_roughness(e, u);
        if (verdict == duct_roughness_verdict::refused) {
            error = "roughness: " + shown + " is out of range: " + shortest_text(lim.accepted_lowest) + " to " +
                    shortest_text(lim.accepted_highest) + " " + unit;
            return false;
        }
        if (verdict == duct_roughness_verdict::taken_with_warning)
            warnings.push_back("roughness: " + shown + " taken, outside the usual " + shortest_text(lim.lowest) +
                               " to " + shortest_text(lim.highest) + " " + unit);
        epsi = duct_roughness_to_ft(e, u);
        id = "custom";
    }
    return true;
}

int sized_by_cell(sized_by by) {
    switch (by) {
    case sized_by::diameter: return cell_diameter;
    case sized_by::velocity: return cell_velocity;
    default: return cell_friction;
    }
}

const char* sized_by_name(sized_by by) {
    switch (by) {
    case sized_by::diameter: return "diameter";
    case sized_by::velocity: return "velocity";
    default: return "friction";
    }
}

size_outcome size_duct(const size_request& q) {
    size_outcome out;
    const int cell = sized_by_cell(q.by);
    const duct_units u = q.settings.units;
    const duct_conditions c = duct_settings_conditions(q.settings);
    const duct_startup_duct start = duct_startup_for(u);
    // The startup length is stored in inch-pound units and is converted here so that one range
    // check serves both a typed and a default length.
    const double length = q.length ? *q.length : duct_from_ip(cell_length, start.length, u);
    // All three checks run before the loop starts, and the first failure in the order flow, sizing
    // quantity, length is the one reported.
    for (const std::string& e : {cell_range_error("flow", q.flow, cell_flow, u), cell_range_error(sized_by_name(q.by), q.value, cell, u),
                                 cell_range_error("length", length, cell_length, u)})
        if (!e.empty()) {
            out.error = e;
            return out;
        }

    size_result r{};
    r.units = u;
    r.settings = q.settings;
    if (!resolve_wall(q.material, q.roughness, u, r.epsi, r.material, out.error, out.warnings)) return out;

    // parm holds flow, diameter, velocity, friction, length and pressure drop at cell - 1, all
    // inch-pound. Flow, the held quantity and length must be in place before duct_resize, which
    // works out the others. A default length is taken straight from the startup duct, which avoids
    // a round trip through the mode's units.
    r.parm[0] = duct_to_ip(cell_flow, q.flow, u);
    r.parm[cell - 1] = duct_to_ip(cell, q.value, u);
    r.parm[4] = q.length ? duct_to_ip(cell_length, length, u) : start.length;
    duct_resize(r.parm, cell, r.epsi, c);

    const bool metric = u != duct_units::ip;
    r.next_size = duct_size_up_for(r.parm[1], u);
    // The size step is chosen in the mode's units but the formulas take inches: 250 mm divided by
    // 25.4 gives about 9.84 in.
    const double next_in = metric ? r.next_size / duct_mm_per_in : r.next_size;
    r.next_velocity = duct_velocity(r.parm[0], next_in);
    r.next_friction = duct_friction_in(next_in, r.next_velocity, r.epsi, c);
    r.rectangles = duct_rect_list_for(r.parm[1], start.aspect, u);
    // Two copies of the conditions differ only in the model, so both factors are found for the
    // same duct and air whichever model did the sizing.
    duct_conditions ta = c, cw = c;
    ta.model = duct_friction_model::altshul_tsal;
    cw.model = duct_friction_model::colebrook;
    r.altshul_tsal_factor = duct_friction_factor(r.parm[1], r.parm[2], r.epsi, ta);
    r.colebrook_factor = duct_friction_factor(r.parm[1], r.parm[2], r.epsi, cw);
    const duct_conditions& other = c.model == duct_friction_model::colebrook ? ta : cw;
    // The base is the friction rate of the model in use: 0.102 from the other model against 0.100
    // gives +2 %.
    r.other_model_deviation_pct = (duct_friction_in(r.parm[1], r.parm[2], r.epsi, other) / r.parm[3] - 1.0) * 100.0;
    const std::string laminar = turbulence_warning(r.parm[1], r.parm[2], c);
    if (!laminar.empty()) out.warnings.push_back(laminar);
    out.result = r;
    return out;
}

// Returns an empty text when the Reynolds number reaches the limit exactly or exceeds it. The
// number is cut, not rounded, so a value just under the limit is never shown as equal to it.
std::string turbulence_warning(double d, double v, const duct_conditions& c) {
    const double re = duct_reynolds_in(d, v, c);
    if (re >= duct_turbulent_reynolds) return {};
    return "the flow is not turbulent (Reynolds number " + std::to_string(static_cast<long>(re)) + ", below " +
           std::to_string(static_cast<long>(duct_turbulent_reynolds)) + "): the friction relations do not hold";
}
