#include "system/system.hpp"

#include "karvo/air.hpp"
#include "karvo/duct.hpp"
#include "karvo/fittings.hpp"
#include "karvo/size.hpp"

#include <cmath>

namespace karvo {
namespace {
// The diameter of the circle of a duct's own area (in): how a rectangle or
// flat oval counts in a tee's diameter ratio.
double circle_diameter(const duct_candidate& d) { return std::sqrt(d.area * 576.0 / duct_pi); }

// The sections in an order where each comes after the one it leaves from,
// from the fan down; false with the first section not reached (a loop).
bool order_from_the_fan(const std::vector<system_section>& s, const std::vector<std::vector<int>>& children,
                        std::vector<int>& order, int& stuck) {
    order.clear();
    for (int i = 0; i < static_cast<int>(s.size()); ++i)
        if (s[static_cast<std::size_t>(i)].parent < 0) order.push_back(i);
    for (std::size_t at = 0; at < order.size(); ++at)
        for (int child : children[static_cast<std::size_t>(order[at])]) order.push_back(child);
    if (order.size() == s.size()) return true;
    std::vector<bool> reached(s.size(), false);
    for (int i : order) reached[static_cast<std::size_t>(i)] = true;
    for (std::size_t i = 0; i < s.size(); ++i)
        if (!reached[i]) {
            stuck = static_cast<int>(i);
            break;
        }
    return false;
}

system_sizing refused(int section, const std::string& why) {
    system_sizing out;
    out.refused_section = section;
    out.error = why;
    return out;
}
}  // namespace

system_sizing size_system(const std::vector<system_section>& s, const duct_conditions& c) {
    const int n = static_cast<int>(s.size());
    if (n == 0) return refused(-1, "no sections");
    std::vector<std::vector<int>> children(s.size());
    for (int i = 0; i < n; ++i) {
        const int p = s[static_cast<std::size_t>(i)].parent;
        if (p >= n || p < -1) return refused(i, "leaves from a section that does not exist");
        if (p == i) return refused(i, "leaves from itself");
        if (p >= 0) children[static_cast<std::size_t>(p)].push_back(i);
    }
    std::vector<int> order;
    int stuck = -1;
    if (!order_from_the_fan(s, children, order, stuck)) return refused(stuck, "is in a loop");

    system_sizing out;
    out.sections.resize(s.size());
    // Flows, from the outlets up: each section after all that leave from it.
    for (int k = n - 1; k >= 0; --k) {
        const auto i = static_cast<std::size_t>(order[static_cast<std::size_t>(k)]);
        const system_section& sec = s[i];
        section_figures& f = out.sections[i];
        if (sec.flow && !(*sec.flow > 0)) return refused(static_cast<int>(i), "has a flow that is not above 0");
        if (!sec.flow && children[i].empty()) return refused(static_cast<int>(i), "is an outlet without a flow");
        f.outlet = sec.flow.has_value();
        f.flow += sec.flow.value_or(0.0);
        if (sec.parent >= 0) out.sections[static_cast<std::size_t>(sec.parent)].flow += f.flow;
    }
    // Each duct: fixed, or the smallest within the limits.
    for (int i = 0; i < n; ++i) {
        const system_section& sec = s[static_cast<std::size_t>(i)];
        section_figures& f = out.sections[static_cast<std::size_t>(i)];
        if (sec.duct) {
            const system_duct& d = *sec.duct;
            f.duct = duct_rated(d.shape, d.a, d.shape == duct_shape::round ? d.a : d.b, f.flow, sec.roughness, c,
                                duct_units::ip);
        } else {
            const duct_design d = duct_design_size(sec.shape, f.flow, sec.limits, sec.roughness, c, duct_units::ip);
            if (!d.found) return refused(i, "no standard duct meets the " + limit_names(d.unmet_all) + " limits");
            f.duct = d.chosen;
        }
        f.velocity_pressure = duct_velocity_pressure(f.duct.velocity, c.density_ratio);
        f.friction_loss = duct_pressure_drop(sec.length, f.duct.friction);
    }
    // Fittings and path losses, from the fan down.
    for (int i : order) {
        const system_section& sec = s[static_cast<std::size_t>(i)];
        section_figures& f = out.sections[static_cast<std::size_t>(i)];
        const section_figures* up = sec.parent >= 0 ? &out.sections[static_cast<std::size_t>(sec.parent)] : nullptr;
        bool branch = false, transition = false;
        for (const system_fitting& fit : sec.fittings) {
            using kind = system_fitting::kind;
            double k = 0, vp = f.velocity_pressure;
            switch (fit.what) {
            case kind::coefficient: k = fit.value; break;
            case kind::pressure_drop: k = 1, vp = fit.value; break;
            case kind::elbow: {
                const double f_darcy = duct_friction_factor(f.duct.equivalent_diameter,
                                                            duct_velocity(f.flow, f.duct.equivalent_diameter),
                                                            sec.roughness, c);
                k = duct_elbow_k(fit.angle, fit.radius, f_darcy);
                break;
            }
            case kind::miter: k = duct_miter_k(fit.angle); break;
            case kind::entrance: k = duct_entrance_sharp_k; break;
            case kind::exit:
                if (!children[static_cast<std::size_t>(i)].empty())
                    return refused(i, "has an exit, but other sections leave from it");
                k = duct_exit_k;
                break;
            case kind::transition:
                if (!up) return refused(i, "has a transition, but leaves the fan");
                transition = true;
                if (f.duct.area < up->duct.area) {
                    k = duct_contraction_k(f.duct.area / up->duct.area);
                } else if (f.duct.area > up->duct.area) {
                    k = duct_expansion_k(up->duct.area / f.duct.area);
                    vp = up->velocity_pressure;
                }
                break;
            case kind::tee_branch:
            case kind::tee_run: {
                if (!up) return refused(i, "has a tee, but leaves the fan");
                const double qc = up->flow, dc = circle_diameter(up->duct);
                vp = up->velocity_pressure;
                if (fit.what == kind::tee_branch) {
                    branch = true;
                    k = duct_tee_branch_k(f.flow / qc, circle_diameter(f.duct) / dc, fit.angle);
                } else {
                    // The branch beside it: the other section with the most flow (the first of equals).
                    int beside = -1;
                    for (int other : children[static_cast<std::size_t>(sec.parent)])
                        if (other != i && (beside < 0 || out.sections[static_cast<std::size_t>(other)].flow >
                                                             out.sections[static_cast<std::size_t>(beside)].flow))
                            beside = other;
                    if (beside < 0) return refused(i, "has a tee run, but no other section leaves beside it");
                    const double qb = qc - f.flow;
                    k = duct_tee_run_k(qb / qc, circle_diameter(out.sections[static_cast<std::size_t>(beside)].duct) / dc);
                }
                break;
            }
            }
            const double count = fit.count;
            f.fittings.push_back({k * count, vp, k * count * vp});
            f.fittings_loss += k * count * vp;
        }
        if (branch && transition) return refused(i, "has a transition and a tee branch (the branch holds the change)");
        f.loss = f.friction_loss + f.fittings_loss;
        f.path_loss = (up ? up->path_loss : 0.0) + f.loss;
    }
    // The fan: the largest path total at an outlet (the first of equals).
    int critical = -1;
    for (int i = 0; i < n; ++i)
        if (out.sections[static_cast<std::size_t>(i)].outlet &&
            (critical < 0 || out.sections[static_cast<std::size_t>(i)].path_loss >
                                 out.sections[static_cast<std::size_t>(critical)].path_loss))
            critical = i;
    out.fan_total = out.sections[static_cast<std::size_t>(critical)].path_loss;
    for (int at = critical; at >= 0; at = s[static_cast<std::size_t>(at)].parent) {
        out.critical_path.insert(out.critical_path.begin(), at);
        out.sections[static_cast<std::size_t>(at)].critical = true;
    }
    out.fan_static = out.fan_total - out.sections[static_cast<std::size_t>(out.critical_path.front())].velocity_pressure;
    for (int i = 0; i < n; ++i) {
        section_figures& f = out.sections[static_cast<std::size_t>(i)];
        if (s[static_cast<std::size_t>(i)].parent < 0) out.fan_flow += f.flow;
        if (f.outlet) f.excess = out.fan_total - f.path_loss;
    }
    return out;
}

}  // namespace karvo
