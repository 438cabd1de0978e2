// A duct system's file read into the library's plain data: one CSV row a
// section, named, leaving from the fan or from another section by name,
// with its flow, length, fixed size or limits, wall and fittings, in the
// units of a mode. A fault anywhere refuses the whole file.
#pragma once

#include "karvo/settings.hpp"
#include "system/system.hpp"

#include <optional>
#include <string>
#include <vector>

// What every row takes where it leaves a column empty, from the options:
// values in the mode's units.
struct system_defaults {
    std::optional<double> max_friction, max_velocity, max_height;
    double aspect_max = 4;
    std::optional<karvo::duct_shape> shape;  // given (a fixed size of two sides then follows it)
    std::optional<std::string> material;
    std::optional<double> roughness;
};

struct system_input {
    std::vector<std::string> header;               // as written
    std::vector<std::vector<std::string>> rows;    // as written, one a section
    std::vector<long> lines;                       // the line each row began on
    std::vector<std::string> names;                // each section's name
    std::vector<karvo::system_section> sections;   // inch-pound, sides in the mode's length
    std::vector<std::string> warnings;             // "line 4: section B: roughness ..."
    std::string error;                             // the first fault: "line 4: section B: ..."
    bool compressed = false;                       // a compression given, by the option or a column
};

// Reads the system from fd (named name in messages) in the settings' mode,
// the defaults applying where a row leaves a column empty. Interrupted
// when interrupted() says so (error then empty and sections too).
system_input read_system(int fd, const std::string& name, char delimiter, const karvo::duct_settings& settings,
                         const system_defaults& defaults);

// The reason a fitting item is refused, or empty when it is read into fit:
// "elbow:angle=30,r=0.75*3", "C=0.4", "dp=60Pa", "tee-branch:angle=45".
std::string read_fitting(const std::string& item, karvo::duct_units units, karvo::system_fitting& fit);
