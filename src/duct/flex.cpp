/*
 * Multiplies friction for compression, fading toward 1 in wide ducts.
 */
#include "karvo/flex.hpp"

#include <cmath>

// 10 % at 10 in: 1 + 5.8 * 0.284, about 2.65.
double duct_compression_factor(double percent, double d_in) { return 1.0 + 0.58 * percent * std::exp(-0.126 * d_in); }
