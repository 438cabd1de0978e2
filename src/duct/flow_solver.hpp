// The flow a given round duct carries at a given friction rate. Unlike the
// rest of the duct computations it writes on the console: its pass count.
#pragma once

// Flow (CFM) that the round duct of diameter d (in) carries at friction
// rate ff (in. of water per 100 ft) with roughness e (ft), iterated from
// the starting flow q (CFM): each pass sizes the running estimate with
// duct_diameter_ff and scales it by (d / d2)^2, until that diameter is
// within 1 % of d or 20 passes have run. Writes "Iterations: n" at (2, 2)
// in the current colours.
double duct_flow_d(double q, double ff, double d, double e);
