// One duct sized as the calculator sizes it, and design sizing within a
// job's limits, as plain requests and results for any face (the command
// line, a duct system, another program): the checks of the calculator's
// entry ranges and the design limits' ranges, the wall's roughness from a
// material or a value, and everything the outputs show. Every value of a
// request in the units of its settings' mode.
#pragma once

#include "karvo/design.hpp"
#include "karvo/duct.hpp"
#include "karvo/settings.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace karvo {

// The value given with the flow: the screen's cell it would be typed in.
enum class sized_by { friction, diameter, velocity };

// Every value in the units of the settings' mode; the air and the model
// are the settings'.
struct size_request {
    karvo::duct_settings settings;
    double flow = 0;
    sized_by by = sized_by::friction;
    double value = 0;                     // friction rate, diameter or velocity
    std::optional<double> length;         // the start-up duct's when not given
    std::optional<std::string> material;  // a material id ("pvc", ...)
    std::optional<double> roughness;      // ft or mm
};

struct size_result {
    karvo::duct_units units;        // the settings' mode
    karvo::duct_settings settings;
    double parm[6];          // inch-pound: flow, diameter, velocity, friction rate, length, pressure drop
    double epsi;             // ft
    std::string material;    // its id, or "custom" for a typed roughness
    double next_size;        // the next round size up, in the mode's unit (in or mm)
    double next_velocity;    // inch-pound, at that size
    double next_friction;    // inch-pound, at that size
    karvo::duct_rect_rows rectangles;  // sides in the mode's unit (in or mm)
    // Both friction factors at the duct sized, and how far the friction
    // rate of the model not used lies from the one used, in percent.
    double altshul_tsal_factor, colebrook_factor;
    double other_model_deviation_pct;
};

struct size_outcome {
    std::optional<size_result> result;  // nothing when refused
    std::string error;                  // why it was refused ("flow: 20 is out of range: 50 ≤ CFM ≤ 200,000")
    std::vector<std::string> warnings;  // a roughness outside the usual range, a flow not turbulent
};

// The screen's cell of each sized_by.
int sized_by_cell(sized_by by);
// The option or column name of each sized_by.
const char* sized_by_name(sized_by by);

// The wall's roughness (ft) and material id from a material name or a
// roughness in the mode's unit (the default material when neither is
// given); false with the reason in error when refused. A roughness outside
// the usual range is taken with a warning, added to warnings.
bool resolve_wall(const std::optional<std::string>& material, const std::optional<double>& roughness, karvo::duct_units u,
                  double& epsi, std::string& id, std::string& error, std::vector<std::string>& warnings);

// The warning for a duct of diameter d (in) at velocity v (ft/min) whose
// flow is not turbulent, or nothing.
std::string turbulence_warning(double d, double v, const karvo::duct_conditions& c);

// Checks the request against the screen's entry ranges and sizes it.
size_outcome size_duct(const size_request& request);

// Why a compression is refused ("compression: 31 is out of range: ..."),
// or empty.
std::string compression_error(double percent);
// The flexible duct's correction factor of a sizing, when a compression
// was given: at the duct's diameter (a design's equivalent diameter).
std::optional<double> size_compression_factor(const size_result& r);

// Every value in the units of the settings' mode.
struct design_request {
    karvo::duct_settings settings;
    double flow = 0;
    karvo::duct_shape shape = karvo::duct_shape::round;
    double max_friction = 0;
    std::optional<double> max_velocity, max_height;
    double aspect_max = 4;
    std::optional<std::string> material;
    std::optional<double> roughness;
    std::optional<double> length;  // the pressure drop is reported over it
};

struct design_outcome {
    std::optional<karvo::duct_design> design;  // nothing when refused
    karvo::duct_settings settings;
    double flow_ip = 0, epsi = 0;
    std::optional<double> length_ip;  // ft, when given: the pressure drop is the chosen duct's over it
    std::string material;
    std::string error;  // names the field or the limit that cannot be met
    std::vector<std::string> warnings;
};

// Why the request's limits are refused ("max-velocity: 9000 is out of
// range: ..."), or empty when each lies in its range.
std::string design_limits_error(const design_request& request);
// Why no duct of the shape was found, the limits unmet named: "no round
// duct meets the limits: the velocity limit cannot be met".
std::string design_refusal(karvo::duct_shape shape, karvo::duct_limit_set unmet);
// The request's limits in inch-pound, as the search takes them.
karvo::duct_design_limits design_limits_ip(const design_request& request);

// Checks the request (the flow, the length and the limits within their
// ranges) and searches.
design_outcome design_duct(const design_request& request);

std::optional<double> design_compression_factor(const design_outcome& o);

// A shape's name in options and files ("round", "rect", "oval"), the shape
// such a name gives, and its words in text ("round", "rectangular", "flat oval").
const char* shape_name(karvo::duct_shape shape);
std::optional<karvo::duct_shape> shape_named(std::string_view name);
const char* shape_words(karvo::duct_shape shape);
const char* limit_name(karvo::duct_limit limit);
// "velocity", "friction and velocity", "friction, height and aspect".
std::string limit_names(karvo::duct_limit_set set);

}  // namespace karvo
