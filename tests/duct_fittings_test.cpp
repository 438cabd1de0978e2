// The fittings' loss coefficients against Debian's python3-fluids (its
// Rennels and Crane relations) over grids on both sides of every switch:
// angles around 60 and 75 degrees, diameter ratios around 2/3, flow
// ratios around 0.4, 0.5 and 0.6, radii from half a diameter up.
#include "karvo/fittings.hpp"
#include "python_oracle.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <vector>

namespace {
const std::vector<double> angles = {15, 30, 45, 59, 60, 61, 74, 75, 76, 90, 135, 180};
const std::vector<double> betas = {0.3, 0.5, 0.59, 0.6, 0.62, 0.66, 2.0 / 3.0, 0.67, 0.7, 0.8, 0.9, 1.0};
const std::vector<double> flow_ratios = {0.1, 0.3, 0.39, 0.4, 0.41, 0.49, 0.5, 0.51, 0.59, 0.6, 0.61, 0.8, 1.0};

std::string list(const std::vector<double>& v) {
    std::ostringstream out;
    out.precision(17);
    out << "[";
    for (double x : v) out << x << ",";
    out << "]";
    return out.str();
}

// Runs a fluids program printing lines of numbers; the lines, read.
std::vector<std::vector<double>> rows_of(const std::string& program, const std::string& name) {
    std::istringstream in(python_output("from fluids.fittings import *\n" + program, name));
    std::vector<std::vector<double>> rows;
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        std::vector<double> row;
        for (double v; fields >> v;) row.push_back(v);
        rows.push_back(row);
    }
    return rows;
}
}  // namespace

TEST(Fittings, DivergingTeesAgainstCrane) {
    // fluids takes the inlet's (combined) diameter, the flows that leave
    // by the run and by the branch, and the branch's diameter.
    const auto rows = rows_of("for a in " + list(angles) + ":\n for b in " + list(betas) + ":\n  for q in " +
                                  list(flow_ratios) +
                                  ":\n   print(repr(a), repr(b), repr(q), repr(K_branch_diverging_Crane(D_run=1.0, "
                                  "D_branch=b, Q_run=1.0-q, Q_branch=q, angle=a)), repr(K_run_diverging_Crane(D_run=1.0, "
                                  "D_branch=b, Q_run=1.0-q, Q_branch=q, angle=a)))\n",
                              "tees");
    ASSERT_EQ(rows.size(), angles.size() * betas.size() * flow_ratios.size()) << "bash tools/deps.sh installs python3-fluids";
    for (const auto& r : rows) {
        ASSERT_EQ(r.size(), 5u);
        EXPECT_NEAR(duct_tee_branch_k(r[2], r[1], r[0]), r[3], 1e-12 * (1 + std::fabs(r[3])))
            << "branch at " << r[0] << " deg, beta " << r[1] << ", q " << r[2];
        EXPECT_NEAR(duct_tee_run_k(r[2], r[1]), r[4], 1e-12 * (1 + std::fabs(r[4])))
            << "run, beta " << r[1] << ", q " << r[2];
    }
}

TEST(Fittings, BendsEntranceContractionAndExpansionAgainstRennels) {
    const std::vector<double> radii = {0.5, 0.75, 1.0, 1.5, 2.0, 3.0, 5.0};
    const std::vector<double> factors = {0.012, 0.02, 0.035};
    const auto bends = rows_of("for a in " + list(angles) + ":\n for r in " + list(radii) + ":\n  for f in " +
                                   list(factors) +
                                   ":\n   print(repr(a), repr(r), repr(f), repr(bend_rounded(Di=1.0, angle=a, fd=f, "
                                   "rc=r, method='Rennels')), repr(bend_miter(a, method='Rennels')))\n",
                               "bends");
    ASSERT_EQ(bends.size(), angles.size() * radii.size() * factors.size());
    for (const auto& r : bends) {
        EXPECT_NEAR(duct_elbow_k(r[0], r[1], r[2]), r[3], 1e-12 * r[3]) << r[0] << " deg, r/D " << r[1] << ", f " << r[2];
        EXPECT_NEAR(duct_miter_k(r[0]), r[4], 1e-12 * r[4]) << r[0] << " deg";
    }
    // Area ratios A/A_up below 1 for a contraction, A_up/A for an expansion.
    const std::vector<double> diameter_ratios = {0.2, 0.4, 0.5, 0.6, 0.7071, 0.8, 0.9, 0.99};
    const auto sharp = rows_of("for d in " + list(diameter_ratios) +
                                   ":\n print(repr(d), repr(contraction_sharp(Di1=1.0, Di2=d, method='Rennels')), "
                                   "repr(diffuser_sharp(Di1=d, Di2=1.0, method='Rennels')), repr(entrance_sharp(method='Rennels')))\n",
                               "sharp");
    ASSERT_EQ(sharp.size(), diameter_ratios.size());
    for (const auto& r : sharp) {
        EXPECT_NEAR(duct_contraction_k(r[0] * r[0]), r[1], 1e-12) << "contraction to " << r[0];
        EXPECT_NEAR(duct_expansion_k(r[0] * r[0]), r[2], 1e-12) << "expansion from " << r[0];
        EXPECT_DOUBLE_EQ(karvo::duct_entrance_sharp_k, r[3]);
    }
    // Equal areas lose nothing; the velocity pressure is the friction
    // relation's: 4005 ft/min is one inch of water in standard air.
    EXPECT_DOUBLE_EQ(duct_expansion_k(1.0), 0.0);
    EXPECT_DOUBLE_EQ(duct_velocity_pressure(4005), 1.0);
    EXPECT_DOUBLE_EQ(duct_velocity_pressure(4005, 0.8), 0.8);
}
