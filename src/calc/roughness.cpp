#include "calc/calc.hpp"

// The material keys and the typed roughness come with the material menu.
void duct_material(duct_state&) {}
void duct_typed_roughness(duct_state&) {}
