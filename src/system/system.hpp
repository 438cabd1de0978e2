// A supply duct system as plain data: sections by index, each leaving from
// the fan or from another section, with the air that leaves at its end,
// its length, its duct (fixed, or design-sized within limits) and its
// fittings; and the whole sized in passes, without recursion: the flows
// summed from the outlets up, each duct sized, the friction and fitting
// losses, the path totals from the fan down, the critical path, the fan's
// pressures and each outlet's excess. Inch-pound throughout (CFM, in,
// ft/min, in. of water, ft); no I/O.
#pragma once

#include "karvo/design.hpp"

#include <optional>
#include <string>
#include <vector>

namespace karvo {

struct system_fitting {
    enum class kind {
        coefficient,    // value: K on the section's own velocity pressure
        pressure_drop,  // value: a fixed drop, in. of water
        elbow,          // angle, radius (centre line over the diameter)
        miter,          // angle
        entrance,
        exit,
        transition,     // the abrupt change of area from the section upstream
        tee_branch,     // angle: this section is the branch of a diverging tee
        tee_run,        // this section goes straight on through the tee
    };
    kind what = kind::coefficient;
    double value = 0;
    double angle = 90, radius = 1.5;
    int count = 1;  // the item counted so many times
};

// A fixed duct: round (a the diameter) or a rectangle or flat oval (a the
// short side or minor axis), in inches.
struct system_duct {
    duct_shape shape = duct_shape::round;
    double a = 0, b = 0;
};

struct system_section {
    int parent = -1;              // the section it leaves from; -1: the fan
    std::optional<double> flow;   // CFM leaving at its end: an outlet
    double length = 0;            // ft
    std::optional<system_duct> duct;  // fixed; else design-sized
    duct_shape shape = duct_shape::round;
    duct_design_limits limits{0.1};
    double roughness = 0.00075;   // ft
    std::vector<system_fitting> fittings;
};

// A fitting as sized: its coefficient (for a count of them, the sum), the
// velocity pressure it is on, and its loss.
struct fitting_loss {
    double k, velocity_pressure, loss;
};

struct section_figures {
    double flow = 0;               // CFM through it: its own and all beyond
    duct_candidate duct{};         // sides in inches
    double velocity_pressure = 0;  // in. of water
    double friction_loss = 0, fittings_loss = 0, loss = 0;  // in. of water
    double path_loss = 0;          // from the fan to its end
    std::vector<fitting_loss> fittings;
    bool outlet = false, critical = false;
    double excess = 0;             // an outlet's: what its damper must take
};

struct system_sizing {
    // Set when the system cannot be sized: the section at fault (-1 for
    // the whole) and why.
    int refused_section = -1;
    std::string error;
    std::vector<section_figures> sections;
    std::vector<int> critical_path;  // from the fan to the outlet
    double fan_flow = 0, fan_total = 0, fan_static = 0;
    bool ok() const { return error.empty(); }
};

// Sizes the system in the conditions c. Refused (with the first section
// at fault) for: a parent out of range, a loop, a section that no other
// leaves from without a flow, a flow not above 0, no duct within the
// limits, an exit on a section others leave from, a transition or tee on
// a section leaving the fan, a transition with a tee branch, a tee run
// with no other section beside it.
system_sizing size_system(const std::vector<system_section>& sections, const duct_conditions& c);

}  // namespace karvo
