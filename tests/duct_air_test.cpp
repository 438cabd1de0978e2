// Real air and the Colebrook-White factor, against published values, the
// fluids library and the standard-air relations they must reproduce.
#include "karvo/air.hpp"
#include "karvo/rules.hpp"
#include "karvo/settings.hpp"
#include "python_oracle.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

TEST(Colebrook, PublishedValuesToTheirDigits) {
    // fluids.friction.Colebrook, exact to its digits.
    const struct { double re, rr, f; } cases[] = {
        {1e5, 1e-4, 0.018513866077471648}, {1e4, 0, 0.03088295035348769},
        {1.3e5, 3e-4, 0.018730936173670356}, {5e5, 1e-5, 0.013302741952197628},
    };
    for (const auto& c : cases) EXPECT_NEAR(duct_colebrook(c.re, c.rr), c.f, 1e-15 * c.f) << c.re << " " << c.rr;
}

namespace {
// The grid of Reynolds numbers and relative roughnesses that ducts reach.
std::vector<double> grid_reynolds() {
    std::vector<double> res;
    for (int i = 0; i <= 12; ++i) res.push_back(2500 * std::pow(10.0, i / 3.0));
    return res;
}
std::vector<double> grid_roughness() {
    std::vector<double> rrs;
    for (int j = 0; j <= 8; ++j) rrs.push_back(j == 0 ? 0.0 : 1e-6 * std::pow(10.0, j / 2.0));
    return rrs;
}

// Debian's python3-fluids' friction factor `function` (of Re and eD) over
// the grid: lines of Re, eD, f. Empty when python3-fluids is missing.
std::string fluids_over_the_grid(const std::string& function) {
    std::string program = "from fluids.friction import " + function + "\nfor re in [";
    for (double re : grid_reynolds()) program += std::to_string(re) + ",";
    program += "]:\n  for rr in [";
    for (double rr : grid_roughness()) program += std::to_string(rr) + ",";
    program += "]:\n    print(repr(re), repr(rr), repr(" + function + "(re, rr)))\n";
    return python_output(program, function + "_grid");
}

// Each factor of the grid against the oracle's, to rel relative; how many.
template <class F>
int held_to_fluids(const std::string& function, F factor, double rel) {
    std::istringstream lines(fluids_over_the_grid(function));
    int count = 0;
    for (double re, rr, want; lines >> re >> rr >> want; ++count)
        EXPECT_NEAR(factor(re, rr), want, rel * want) << function << " " << re << " " << rr;
    return count;
}
}  // namespace

// Debian's python3-fluids as an oracle over the grid.
TEST(Colebrook, AgainstTheFluidsLibraryOverAGrid) {
    const int count = held_to_fluids("Colebrook", duct_colebrook, 1e-13);
    EXPECT_EQ(count, static_cast<int>(grid_reynolds().size() * grid_roughness().size()))
        << "bash tools/deps.sh installs python3-fluids";
}

// The Altshul-Tsal factor against fluids' Tsal_1989, Tsal's correction of
// the Altshul factor below 0.018 included.
TEST(AltshulTsal, AgainstTheFluidsLibraryOverAGrid) {
    const int count = held_to_fluids("Tsal_1989", duct_altshul_tsal, 1e-14);
    EXPECT_EQ(count, static_cast<int>(grid_reynolds().size() * grid_roughness().size()))
        << "bash tools/deps.sh installs python3-fluids";
}

TEST(Air, TheStandardAtmosphereAndTheCheckFigures) {
    // The formula's own value at 5000 ft (1524 m), and the 1976 atmosphere's
    // (fluids' ATMOSPHERE_1976(1524): 84311.0567 Pa), which has its own
    // temperature profile.
    EXPECT_NEAR(duct_atmosphere_pressure(1524), 84307.20195637023, 1e-9 * 84307.2);
    EXPECT_NEAR(duct_atmosphere_pressure(1524), 84311.0567, 1e-4 * 84311.0567);
    EXPECT_DOUBLE_EQ(duct_atmosphere_pressure(0), 101325);
    // Sutherland's law at 288.15 K gives the standard atmosphere's 1.7894e-5 Pa s.
    EXPECT_NEAR(duct_air_viscosity(288.15), 1.7894e-5, 1e-8);
    EXPECT_NEAR(duct_air_density(288.15, 101325), 1.225, 5e-4);

    // 1000 CFM in a 12 in duct, e 0.0003 ft, at 5000 ft and 70 F.
    const karvo::duct_conditions c = duct_air_conditions(70, 5000, karvo::duct_friction_model::altshul_tsal);
    EXPECT_EQ(c.viscosity_ratio, 1.0);  // the same temperature
    const double v = duct_velocity(1000, 12);
    const double ratio = duct_friction_in(12, v, 0.0003, c) / duct_friction(12, v, 0.0003);
    EXPECT_NEAR(ratio, 0.857482443418355, 1e-9 * 0.857482443418355);
    const double exponent = duct_exponent_method_ratio(c);
    EXPECT_NEAR(exponent, 0.8475, 5e-5);
    EXPECT_LT(std::fabs(exponent / ratio - 1), 0.015);
}

TEST(Air, StandardAirGivesEveryBitOfTheSpecifiedRelations) {
    const karvo::duct_conditions computed = duct_air_conditions(karvo::duct_standard_temp_f, 0.0, karvo::duct_friction_model::altshul_tsal);
    ASSERT_EQ(computed.density_ratio, 1.0);
    ASSERT_EQ(computed.viscosity_ratio, 1.0);
    for (int i = 0; i <= 30; ++i)
        for (int j = 0; j <= 30; ++j) {
            const double q = 50 * std::pow(4000.0, i / 30.0), ff = 0.01 * std::pow(1000.0, j / 30.0);
            for (double e : {0.0001, 0.00075, 0.01}) {
                const double d = duct_diameter_ff(q, ff, e);
                ASSERT_EQ(duct_diameter_ff_in(q, ff, e, computed), d);
                const double v = duct_velocity(q, d);
                ASSERT_EQ(duct_friction_in(d, v, e, computed), duct_friction(d, v, e));
                ASSERT_EQ(duct_reynolds_in(d, v, computed), duct_reynolds(d, v));
            }
        }
}

// The diameter and flow solvers stay sound in both models and any air in
// the options' ranges, over the calculator's entry ranges.
TEST(Air, SolversSoundInBothModelsAndAnyAir) {
    const struct { double t, z; } airs[] = {{70, 0}, {-40, -1000}, {250, 15000}, {-40, 15000}, {250, -1000}};
    int failures = 0;
    for (karvo::duct_friction_model m : {karvo::duct_friction_model::altshul_tsal, karvo::duct_friction_model::colebrook})
        for (const auto& a : airs) {
            const karvo::duct_conditions c = duct_air_conditions(a.t, a.z, m);
            for (int i = 0; i <= 24; ++i)
                for (int j = 0; j <= 24; ++j)
                    for (double e : {0.00005, 0.00075, 0.05}) {
                        const double q = 50 * std::pow(4000.0, i / 24.0), ff = 0.01 * std::pow(1000.0, j / 24.0);
                        const double d = duct_diameter_ff_in(q, ff, e, c);
                        const bool ok = std::isfinite(d) && d > 0 &&
                                        std::fabs(duct_friction_in(d, duct_velocity(q, d), e, c) - ff) <= 0.01 * ff;
                        if (!ok && ++failures < 10) ADD_FAILURE() << q << " " << ff << " " << e << " " << a.t << " " << a.z;
                    }
            // The flow solver finds the flow of a duct from far off.
            for (double d : {4.0, 14.0, 60.0, 120.0}) {
                const karvo::duct_flow_solution s = duct_flow_iterate_in(1000, 0.1, d, 0.00075, c);
                EXPECT_NEAR(duct_diameter_ff_in(s.flow, 0.1, 0.00075, c), d, 0.011 * d) << d;
            }
        }
    EXPECT_EQ(failures, 0);
}

TEST(Air, SettingsRangesAndUnits) {
    EXPECT_STREQ(duct_air_temp_range(karvo::duct_units::ip).text, "-40 \u2264 \u00b0F \u2264 250");
    EXPECT_EQ(duct_altitude_range(karvo::duct_units::si).highest, 4500);
    EXPECT_DOUBLE_EQ(duct_temp_to_f(21.1, karvo::duct_units::si), 69.98);
    EXPECT_DOUBLE_EQ(duct_altitude_to_ft(1524, karvo::duct_units::si), 5000);
    karvo::duct_settings s;
    EXPECT_TRUE(duct_standard_air(s));
    EXPECT_NEAR(duct_settings_density(s), 0.0749, 5e-4);  // lb/ft3, standard air
    s.units = karvo::duct_units::si;
    EXPECT_NEAR(duct_settings_density(s), 1.1996, 5e-4);  // kg/m3
}
