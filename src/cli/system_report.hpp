// What `karvo system` writes of a sized system: text for people, CSV (the
// input's columns, then the figures), and the JSON object of schema
// "karvo-system/1".
#pragma once

#include "cli/system_input.hpp"
#include "karvo/settings.hpp"
#include "system/system.hpp"

#include <nlohmann/json.hpp>

#include <string>

std::string system_text(const system_input& in, const karvo::system_sizing& r, const karvo::duct_settings& s);
std::string system_csv(const system_input& in, const karvo::system_sizing& r, const karvo::duct_settings& s, char delimiter);
nlohmann::ordered_json system_json(const system_input& in, const karvo::system_sizing& r, const karvo::duct_settings& s);
// The figures' CSV field names, after the input's columns (and the
// compression factor's, when the input gives a compression).
std::vector<std::string> system_csv_fields(karvo::duct_units u);
std::vector<std::string> system_csv_fields(const system_input& in, karvo::duct_units u);
// A pressure for people: three decimals in in. of water, one in Pa.
std::string pressure_text(double v_ip, karvo::duct_units u);
// The columns a text takes, in a monospaced face: UTF-8 continuation
// bytes take none.
std::size_t columns(const std::string& s);
// A duct as its size is written: "14" or "12x20", the short side or
// minor axis first.
std::string duct_size_text(const karvo::duct_candidate& d);
