// Design sizing for the command line: the smallest standard duct of a
// shape within a job's limits (karvo/design.hpp), its request in the
// units of the settings, and what `size` and `batch` write of it.
#pragma once

#include "karvo/design.hpp"
#include "karvo/settings.hpp"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Every value in the units of the settings' mode.
struct design_request {
    duct_settings settings;
    double flow = 0;
    duct_shape shape = duct_shape::round;
    double max_friction = 0;
    std::optional<double> max_velocity, max_height;
    double aspect_max = 4;
    std::optional<std::string> material;
    std::optional<double> roughness;
    std::optional<double> length;  // the pressure drop is reported over it
};

struct design_outcome {
    std::optional<duct_design> design;  // nothing when refused
    duct_settings settings;
    double flow_ip = 0, epsi = 0;
    std::optional<double> length_ip;  // ft, when given: the pressure drop is the chosen duct's over it
    std::string material;
    std::string error;  // names the field or the limit that cannot be met
    std::vector<std::string> warnings;
};

// Checks the request (the flow, the length and the limits within their
// ranges) and searches.
design_outcome design_duct(const design_request& request);

// A shape's name in options and files ("round", "rect", "oval"), the shape
// such a name gives, and its words in text ("round", "rectangular", "flat oval").
const char* shape_name(duct_shape shape);
std::optional<duct_shape> shape_named(std::string_view name);
const char* shape_words(duct_shape shape);
const char* limit_name(duct_limit limit);
// "velocity", "friction and velocity", "friction, height and aspect".
std::string limit_names(duct_limit_set set);

// What is written of a design: text for people, the JSON object of schema
// "karvo-design/1", and its CSV fields (names carrying the units).
std::string design_text(const design_outcome& d);
nlohmann::ordered_json design_json(const design_outcome& d);
const std::vector<std::string>& design_csv_fields(duct_units units);
void append_design_csv(std::string& out, const design_outcome& d, char delimiter);
