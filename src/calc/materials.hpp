// The screen's side of the five materials (whose names and roughness are
// the duct library's table): the key that chooses each directly and the
// status-line text each choice leaves.
#pragma once

#include "calc/calc.hpp"
#include "karvo/rules.hpp"

struct duct_material_key {
    duct_key key;              // Alt with the material's letter
    karvo::duct_material_id material;
    const char* message;       // the status line once it is chosen
    const char* message_mm;    // the same in a metric mode
};

// By menu line 1 to 5, as the library lists the materials.
inline constexpr duct_material_key duct_material_keys[karvo::duct_material_count] = {
    {key_alt_p, karvo::material_pvc, "  PVC Plastic  \xee = 0.0001", "  PVC Plastic  \xee = 0.0305 mm"},
    {key_alt_s, karvo::material_galvanized, "Galvanized Steel \xee = 0.0003", "Galvanized Steel \xee = 0.0914 mm"},
    {key_alt_l, karvo::material_lined, "   Lined Duct \xee = 0.0030", "   Lined Duct \xee = 0.9144 mm"},
    {key_alt_f, karvo::material_flex, "Flex (extended)  \xee = 0.0100", "Flex (extended)  \xee = 3.0480 mm"},
    {key_alt_d, karvo::material_default, "   Default  \xee = 0.00075", "   Default  \xee = 0.2286 mm"},
};

// Fills the menu's rows from the library's table: the title, one row per
// material (its name, then its roughness at column 19 as %7.5f feet, or
// %7.4f mm in a metric mode) and the empty row that ends the list.
void duct_material_menu_rows(char (&rows)[karvo::duct_material_count + 2][50], karvo::duct_units units);

// "Duct roughness, ε = 0.00075" (ft; "0.2286 mm" in a metric mode) at
// column 5 of the status line, in the current colours.
void duct_roughness_line(double epsi, karvo::duct_units units);
