// Sizes KARVO's start-up duct: 1000 CFM at 0.1 in. of water per 100 ft,
// roughness 0.00075 ft.
#include <karvo/duct.hpp>

#include <cstdio>

int main() {
    std::printf("%.9f\n", duct_diameter_ff(1000, 0.1, 0.00075));
    return 0;
}
