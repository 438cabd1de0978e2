#include "system/system.hpp"

#include "karvo/air.hpp"
#include "karvo/duct.hpp"
#include "karvo/fittings.hpp"
#include "karvo/flex.hpp"
#include "karvo/size.hpp"

#include <algorithm>
#include <cmath>

namespace karvo {
namespace {
using kind = system_fitting::kind;

// The names of the kinds, in the order of the enumeration.
constexpr const char* kind_names[system_fitting::kinds] = {"C",     "dp",         "elbow",      "miter",  "entrance",
                                                           "exit",  "transition", "tee-branch", "tee-run"};

// The diameter of the circle of a duct's own area (in): how a rectangle or
// flat oval counts in a tee's diameter ratio.
double circle_diameter(const duct_candidate& d) { return std::sqrt(d.area * 576.0 / duct_pi); }

system_sizing refused(int section, const std::string& why) {
    system_sizing out;
    out.refused_section = section;
    out.error = why;
    return out;
}

using children_of = std::vector<std::vector<int>>;

// The conditions a section's duct is rated in: its own compression, if given.
duct_conditions conditions_of(const system_section& sec, const duct_conditions& c) {
    duct_conditions own = c;
    if (sec.compression_pct) own.compression_pct = *sec.compression_pct;
    return own;
}

// The first fault of section i that its own data and its neighbours show,
// before anything is sized; empty when none.
std::string fault_of(const std::vector<system_section>& s, const children_of& children, int i) {
    const int n = static_cast<int>(s.size());
    const system_section& sec = s[static_cast<std::size_t>(i)];
    if (sec.parent >= n || sec.parent < -1) return "leaves from a section that does not exist";
    if (sec.parent == i) return "leaves from itself";
    if (sec.flow && !(*sec.flow > 0)) return "has a flow that is not above 0";
    const bool has_children = !children[static_cast<std::size_t>(i)].empty();
    if (!sec.flow && !has_children) return "is an outlet without a flow";
    bool branch = false, transition = false;
    for (const system_fitting& fit : sec.fittings) {
        if (fit.what == kind::exit && has_children) return "has an exit, but other sections leave from it";
        if (fit.what == kind::transition || fit.what == kind::tee_branch || fit.what == kind::tee_run) {
            if (sec.parent < 0) return std::string("has a ") + (fit.what == kind::transition ? "transition" : "tee") + ", but leaves the fan";
            transition |= fit.what == kind::transition;
            branch |= fit.what == kind::tee_branch;
        }
        if (fit.what == kind::tee_run && children[static_cast<std::size_t>(sec.parent)].size() < 2)
            return "has a tee run, but no other section leaves beside it";
    }
    if (branch && transition) return "has a transition and a tee branch (the branch holds the change)";
    return {};
}

// The sections in an order where each comes after the one it leaves from,
// from the fan down (those of a loop, and all beyond one, are left out).
std::vector<int> order_from_the_fan(const std::vector<system_section>& s, const children_of& children) {
    std::vector<int> order;
    order.reserve(s.size());
    for (int i = 0; i < static_cast<int>(s.size()); ++i)
        if (s[static_cast<std::size_t>(i)].parent == -1) order.push_back(i);
    for (std::size_t at = 0; at < order.size(); ++at)
        for (int child : children[static_cast<std::size_t>(order[at])]) order.push_back(child);
    return order;
}

// Of the sections not reached from the fan, the loop that comes first in
// the file: its sections from that first one on. Every section has one
// parent, so following parents from one not reached ends in a loop or at
// a parent that does not exist.
std::vector<int> first_loop(const std::vector<system_section>& s, const std::vector<int>& order) {
    std::vector<char> state(s.size(), 0);  // 0 not reached, 1 reached, 2 followed
    for (int i : order) state[static_cast<std::size_t>(i)] = 1;
    std::vector<int> best;
    for (std::size_t start = 0; start < s.size(); ++start) {
        if (state[start] != 0) continue;
        std::vector<int> walk;
        int at = static_cast<int>(start);
        while (at >= 0 && at < static_cast<int>(s.size()) && state[static_cast<std::size_t>(at)] == 0) {
            state[static_cast<std::size_t>(at)] = 2;
            walk.push_back(at);
            at = s[static_cast<std::size_t>(at)].parent;
        }
        const auto begin = std::find(walk.begin(), walk.end(), at);
        if (begin == walk.end()) continue;  // into a loop already seen
        std::vector<int> loop(begin, walk.end());
        // Named from its first section in the file, as the air would go round it.
        std::reverse(loop.begin(), loop.end());
        std::rotate(loop.begin(), std::min_element(loop.begin(), loop.end()), loop.end());
        if (best.empty() || loop.front() < best.front()) best = loop;
    }
    return best;
}
}  // namespace

const char* fitting_name(system_fitting::kind k) { return kind_names[static_cast<int>(k)]; }

std::optional<system_fitting::kind> fitting_named(std::string_view name) {
    auto small = [](char ch) { return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch; };
    for (int k = 0; k < system_fitting::kinds; ++k) {
        const std::string_view known = kind_names[k];
        if (known.size() == name.size() &&
            std::equal(known.begin(), known.end(), name.begin(), [&](char a, char b) { return small(a) == small(b); }))
            return static_cast<kind>(k);
    }
    return std::nullopt;
}

bool fitting_countable(system_fitting::kind k) {
    return k == kind::coefficient || k == kind::pressure_drop || k == kind::elbow || k == kind::miter;
}

system_sizing size_system(const std::vector<system_section>& s, const duct_conditions& c, duct_units sizes) {
    const int n = static_cast<int>(s.size());
    if (n == 0) return refused(-1, "no sections");
    children_of children(s.size());
    for (int i = 0; i < n; ++i) {
        const int p = s[static_cast<std::size_t>(i)].parent;
        if (p >= 0 && p < n && p != i) children[static_cast<std::size_t>(p)].push_back(i);
    }
    // The first section at fault, in the file's order: its own data, a loop,
    // or a duct that cannot be sized (the flows and sizes of those before it).
    int fault = n;
    std::string why;
    for (int i = 0; i < n && fault == n; ++i)
        if (!(why = fault_of(s, children, i)).empty()) fault = i;
    const std::vector<int> order = order_from_the_fan(s, children);
    std::vector<int> loop;
    if (order.size() < s.size()) {
        loop = first_loop(s, order);
        if (!loop.empty() && loop.front() < fault) fault = loop.front(), why = "is in a loop";
    }

    system_sizing out;
    out.sections.resize(s.size());
    // Flows, from the outlets up: each section after all that leave from it.
    for (auto k = order.size(); k-- > 0;) {
        const auto i = static_cast<std::size_t>(order[k]);
        section_figures& f = out.sections[i];
        f.outlet = s[i].flow.has_value();
        f.flow += std::max(0.0, s[i].flow.value_or(0.0));
        if (s[i].parent >= 0) out.sections[static_cast<std::size_t>(s[i].parent)].flow += f.flow;
    }
    // Each duct: fixed, or the smallest within the limits.
    std::vector<bool> reached(s.size(), false);
    for (int i : order) reached[static_cast<std::size_t>(i)] = true;
    for (int i = 0; i < fault; ++i) {
        const system_section& sec = s[static_cast<std::size_t>(i)];
        section_figures& f = out.sections[static_cast<std::size_t>(i)];
        if (!reached[static_cast<std::size_t>(i)] || !(f.flow > 0)) continue;
        const duct_conditions cs = conditions_of(sec, c);
        if (sec.duct) {
            const system_duct& d = *sec.duct;
            f.duct = duct_rated(d.shape, d.a, d.shape == duct_shape::round ? d.a : d.b, f.flow, sec.roughness, cs, sizes);
        } else {
            const duct_design d = duct_design_size(sec.shape, f.flow, sec.limits, sec.roughness, cs, sizes);
            if (!d.found) {
                fault = i;
                why = design_refusal(sec.shape, d.unmet_all);
                break;
            }
            f.duct = d.chosen;
        }
        if (cs.compression_pct > 0 || sec.compression_pct)
            f.compression_factor = duct_compression_factor(cs.compression_pct, f.duct.equivalent_diameter);
        f.velocity_pressure = duct_velocity_pressure(f.duct.velocity, c.density_ratio);
        f.friction_loss = duct_pressure_drop(sec.length, f.duct.friction);
    }
    if (fault < n) {
        system_sizing r = refused(fault, why);
        if (why == "is in a loop") r.loop = loop;
        return r;
    }
    // Fittings and path losses, from the fan down.
    for (int i : order) {
        const system_section& sec = s[static_cast<std::size_t>(i)];
        section_figures& f = out.sections[static_cast<std::size_t>(i)];
        const section_figures* up = sec.parent >= 0 ? &out.sections[static_cast<std::size_t>(sec.parent)] : nullptr;
        for (const system_fitting& fit : sec.fittings) {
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
            case kind::exit: k = duct_exit_k; break;
            case kind::transition:
                if (f.duct.area < up->duct.area) {
                    k = duct_contraction_k(f.duct.area / up->duct.area);
                } else if (f.duct.area > up->duct.area) {
                    k = duct_expansion_k(up->duct.area / f.duct.area);
                    vp = up->velocity_pressure;
                }
                break;
            case kind::tee_branch:
            case kind::tee_run: {
                const double qc = up->flow, dc = circle_diameter(up->duct);
                vp = up->velocity_pressure;
                if (fit.what == kind::tee_branch) {
                    k = duct_tee_branch_k(f.flow / qc, circle_diameter(f.duct) / dc, fit.angle);
                } else {
                    // The branch beside it: the other section with the most flow (the first of equals).
                    int beside = -1;
                    for (int other : children[static_cast<std::size_t>(sec.parent)])
                        if (other != i && (beside < 0 || out.sections[static_cast<std::size_t>(other)].flow >
                                                             out.sections[static_cast<std::size_t>(beside)].flow))
                            beside = other;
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
        out.critical_path.push_back(at);
        out.sections[static_cast<std::size_t>(at)].critical = true;
    }
    std::reverse(out.critical_path.begin(), out.critical_path.end());
    out.fan_static = out.fan_total - out.sections[static_cast<std::size_t>(out.critical_path.front())].velocity_pressure;
    for (int i = 0; i < n; ++i) {
        section_figures& f = out.sections[static_cast<std::size_t>(i)];
        if (s[static_cast<std::size_t>(i)].parent < 0) out.fan_flow += f.flow;
        if (f.outlet) f.excess = out.fan_total - f.path_loss;
    }
    return out;
}

}  // namespace karvo
