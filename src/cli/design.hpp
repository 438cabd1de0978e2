// Design sizing for the command line: the smallest standard duct of a
// shape within a job's limits (karvo/design.hpp), its request in the
// units of the settings, and what `size` and `batch` write of it.
#pragma once

#include "karvo/design.hpp"
#include "karvo/size.hpp"
#include "karvo/settings.hpp"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

using karvo::design_duct;
using karvo::design_limits_error;
using karvo::design_limits_ip;
using karvo::design_outcome;
using karvo::design_request;
using karvo::limit_name;
using karvo::limit_names;
using karvo::shape_name;
using karvo::shape_named;
using karvo::shape_words;

// What is written of a design: text for people, the JSON object of schema
// "karvo-design/1", and its CSV fields (names carrying the units).
std::string design_text(const design_outcome& d);
nlohmann::ordered_json design_json(const design_outcome& d);
const std::vector<std::string>& design_csv_fields(karvo::duct_units units);
void append_design_csv(std::string& out, const design_outcome& d, char delimiter);
