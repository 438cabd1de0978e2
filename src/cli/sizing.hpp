// One duct sized as the screen would size it, for the command line: the
// request as plain values, the checks of the screen's entry ranges, and
// everything the outputs show, all from the duct library.
#pragma once

#include "karvo/duct.hpp"
#include "karvo/settings.hpp"

#include <optional>
#include <string>
#include <vector>

// The value given with the flow: the screen's cell it would be typed in.
enum class sized_by { friction, diameter, velocity };

// Every value in the units of the settings' mode; the air and the model
// are the settings'.
struct size_request {
    duct_settings settings;
    double flow = 0;
    sized_by by = sized_by::friction;
    double value = 0;                     // friction rate, diameter or velocity
    std::optional<double> length;         // the start-up duct's when not given
    std::optional<std::string> material;  // a material id ("pvc", ...)
    std::optional<double> roughness;      // ft or mm
};

struct size_result {
    duct_units units;        // the settings' mode
    duct_settings settings;
    double parm[6];          // inch-pound: flow, diameter, velocity, friction rate, length, pressure drop
    double epsi;             // ft
    std::string material;    // its id, or "custom" for a typed roughness
    double next_size;        // the next round size up, in the mode's unit (in or mm)
    double next_velocity;    // inch-pound, at that size
    double next_friction;    // inch-pound, at that size
    duct_rect_rows rectangles;  // sides in the mode's unit (in or mm)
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
bool resolve_wall(const std::optional<std::string>& material, const std::optional<double>& roughness, duct_units u,
                  double& epsi, std::string& id, std::string& error, std::vector<std::string>& warnings);

// The warning for a duct of diameter d (in) at velocity v (ft/min) whose
// flow is not turbulent, or nothing.
std::string turbulence_warning(double d, double v, const duct_conditions& c);

// Checks the request against the screen's entry ranges and sizes it.
size_outcome size_duct(const size_request& request);
