// Flexible duct as it is installed: compressed, its friction rate rises
// far above that of the same duct pulled straight. The pressure-drop
// correction factor (Abushakra B., Walker I. S. and Sherman M. H.,
// Compression effects on pressure loss in flexible HVAC ducts, HVAC&R
// Research 10(3), 2004, 275-289; Culp C., ASHRAE RP-1333, 2011; as the
// ASHRAE Handbook - Fundamentals, 2021, Duct Design, Eq. 22-23, prints it):
//   PDCF = 1 + 0.58 Kc e^(-0.126 D),  D in inches (e^(-0.00496 D), D in mm),
// Kc the compression in percent, 100 (L_stretched - L) / L_stretched,
// measured from 0 to 30 %. The friction rate of the compressed duct is
// PDCF times that of the same duct fully stretched, whose roughness the
// same chapter gives as 0.9 mm (0.003 ft: the material flex-stretched).
#pragma once

#include "karvo/rules.hpp"

namespace karvo {
// The compressions the relation was measured over, percent.
inline constexpr duct_entry_range duct_compression_range{0, 30, "0 \u2264 % \u2264 30"};
}  // namespace karvo

// PDCF for a compression of percent (0 to 30) on a duct of diameter d_in
// (inches; a non-round duct's equivalent diameter). 1 at no compression.
double duct_compression_factor(double percent, double d_in);
