// A supply duct system as plain data: sections by index, each leaving from
// the fan or from another section, with the air that leaves at its end,
// its length, its duct (fixed, or design-sized within limits) and its
// fittings; and the whole sized in passes, without recursion: the flows
// summed from the outlets up, each duct sized, the friction and fitting
// losses, the path totals from the fan down, the critical path, the fan's
// pressures and each outlet's excess. Inch-pound throughout (CFM, ft/min,
// in. of water, ft), but for the sides of ducts, which are in the length
// of the units whose standard sizes are chosen (in or mm); no I/O.
#pragma once

#include "karvo/design.hpp"

#include <optional>
#include <string>
#include <string_view>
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
    static constexpr int kinds = 9;
    double value = 0;
    double angle = 90, radius = 1.5;
    int count = 1;  // the item counted so many times
};

// The name of a kind in a system's file ("elbow", "tee-branch"; "C" and
// "dp" for a coefficient and a pressure drop), and the kind a name gives
// (in any case).
const char* fitting_name(system_fitting::kind k);
std::optional<system_fitting::kind> fitting_named(std::string_view name);
// The ranges of a fitting's keys: a bend's angle (degrees), a tee's, and
// a bend's centre-line radius over its diameter; and of an item's count.
inline constexpr duct_entry_range fitting_bend_angle_range{0, 180, "0 \u2264 angle \u2264 180"};
inline constexpr duct_entry_range fitting_tee_angle_range{0, 90, "0 \u2264 angle \u2264 90"};
inline constexpr duct_entry_range fitting_radius_range{0.5, 20, "0.5 \u2264 r \u2264 20"};
inline constexpr int fitting_most_counted = 99;
// Whether an item of the kind may stand for several (entrance, exit,
// transition and the tees are each one thing at one place).
bool fitting_countable(system_fitting::kind k);

// A fixed duct: round (a the diameter) or a rectangle or flat oval (a the
// short side or minor axis), in the length of the sizes' units.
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
    // A flexible duct's compression, percent: its friction rate times the
    // correction factor (karvo/flex.hpp). Given, it overrides the conditions'.
    std::optional<double> compression_pct;
    std::vector<system_fitting> fittings;
};

// A fitting as sized: its coefficient (for a count of them, the sum), the
// velocity pressure it is on, and its loss.
struct fitting_loss {
    double k, velocity_pressure, loss;
};

struct section_figures {
    double flow = 0;               // CFM through it: its own and all beyond
    duct_candidate duct{};         // sides in the length of the sizes' units
    double velocity_pressure = 0;  // in. of water
    double friction_loss = 0, fittings_loss = 0, loss = 0;  // in. of water
    double path_loss = 0;          // from the fan to its end
    std::vector<fitting_loss> fittings;
    std::optional<double> compression_factor;  // when compressed: at its (equivalent) diameter
    bool outlet = false, critical = false;
    double excess = 0;             // an outlet's: what its damper must take
};

struct system_sizing {
    // Set when the system cannot be sized: the section at fault (-1 for
    // the whole) and why.
    int refused_section = -1;
    std::string error;
    std::vector<int> loop;  // a loop's sections, in the order they lead to each other
    std::vector<section_figures> sections;
    std::vector<int> critical_path;  // from the fan to the outlet
    double fan_flow = 0, fan_total = 0, fan_static = 0;
    bool ok() const { return error.empty(); }
};

// Sizes the system in the conditions c, ducts designed among the standard
// sizes of the units. Refused, naming the first section (by index) with a
// fault, for: a parent out of range, a section leaving from itself, a loop
// (the section of it that comes first), a section that no other leaves
// from without a flow, a flow not above 0, no duct within the limits, an
// exit on a section others leave from, a transition or tee on a section
// leaving the fan, a transition with a tee branch, a tee run with no other
// section beside it.
system_sizing size_system(const std::vector<system_section>& sections, const duct_conditions& c,
                          duct_units sizes = duct_units::ip);

}  // namespace karvo
