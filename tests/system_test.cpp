// A duct system sized as a whole: a five-section supply system worked by
// hand from the relations, every refusal, and a chain of 100,000 sections.
#include "karvo/duct.hpp"
#include "karvo/fittings.hpp"
#include "system/system.hpp"

#include <gtest/gtest.h>

#include <cmath>

using karvo::duct_shape;
using karvo::system_duct;
using karvo::system_fitting;
using karvo::system_section;
using kind = karvo::system_fitting::kind;

namespace {
system_section section(int parent, std::optional<double> flow, double length, system_duct duct,
                       std::vector<system_fitting> fittings = {}) {
    system_section s;
    s.parent = parent;
    s.flow = flow;
    s.length = length;
    s.duct = duct;
    s.fittings = std::move(fittings);
    return s;
}
system_fitting fitting(kind k, double value = 0, double angle = 90) {
    system_fitting f;
    f.what = k;
    f.value = value;
    f.angle = angle;
    return f;
}
const system_duct round14{duct_shape::round, 14, 14}, round10{duct_shape::round, 10, 10},
    round16{duct_shape::round, 16, 16}, rect6x10{duct_shape::rect, 6, 10};
constexpr double e = 0.00075;

// A round duct of diameter d (in) carrying q (CFM), by hand.
struct by_hand {
    double area, v, vp, f, rate;
    by_hand(double d, double q)
        : area(karvo::duct_pi * d * d / 576), v(q / area), vp(std::pow(v / 4005, 2)),
          f(duct_altshul_tsal(duct_reynolds(d, v), 12 * e / d)), rate(duct_friction(d, v, e)) {}
};
}  // namespace

TEST(System, FiveSectionsWorkedByHand) {
    // fan -> A (16 in, 40 ft, an entrance) -> B (10 in, 20 ft, a branch at
    // 90 degrees, an elbow, its exit; 500 CFM) and C (14 in, 30 ft, the run;
    // 300 CFM leave at its end) -> D (10 in, 25 ft, a contraction, its exit;
    // 400 CFM) and E (6 x 10 in, 15 ft, a branch at 45 degrees and a 0.05
    // in. of water terminal; 200 CFM).
    std::vector<system_section> s = {
        section(-1, std::nullopt, 40, round16, {fitting(kind::entrance)}),
        section(0, 500, 20, round10, {fitting(kind::tee_branch), fitting(kind::elbow), fitting(kind::exit)}),
        section(0, 300, 30, round14, {fitting(kind::tee_run)}),
        section(2, 400, 25, round10, {fitting(kind::transition), fitting(kind::exit)}),
        section(2, 200, 15, rect6x10, {fitting(kind::tee_branch, 0, 45), fitting(kind::pressure_drop, 0.05)}),
    };
    const karvo::system_sizing r = karvo::size_system(s, karvo::duct_standard_conditions);
    ASSERT_TRUE(r.ok()) << r.error;
    // Flows: each section's own and all beyond it.
    const double flows[] = {1400, 500, 900, 400, 200};
    for (std::size_t i = 0; i < 5; ++i) EXPECT_DOUBLE_EQ(r.sections[i].flow, flows[i]) << i;
    EXPECT_DOUBLE_EQ(r.fan_flow, 1400);

    const by_hand a(16, 1400), b(10, 500), c(14, 900), d(10, 400);
    // A: friction over 40 ft and a sharp entrance.
    const double loss_a = a.rate * 0.4 + 0.57 * a.vp;
    // B: the branch of A's 1400 CFM (q = 500/1400, beta = 10/16), on A's
    // velocity pressure; a 90 degree elbow of r/D 1.5 with B's own factor;
    // the exit.
    const double q_b = 500.0 / 1400, beta_b = 10.0 / 16;
    const double k_branch_b = 1.0 * (1 + std::pow(q_b / (beta_b * beta_b), 2) - 2 * (q_b / (beta_b * beta_b)) * std::cos(M_PI / 2));
    const double k_elbow = b.f * (M_PI / 2) * 1.5 + (0.10 + 2.4 * b.f) * std::sin(M_PI / 4) +
                           6.6 * b.f * (std::sqrt(std::sin(M_PI / 4)) + std::sin(M_PI / 4)) / std::pow(1.5, 2.0);
    const double loss_b = b.rate * 0.2 + k_branch_b * a.vp + k_elbow * b.vp + b.vp;
    // C: the run, the branch beside it B (q = 500/1400, beta^2 = (10/16)^2 <= 0.4: M = 0.4).
    const double loss_c = c.rate * 0.3 + 0.4 * q_b * q_b * a.vp;
    // D: a sharp contraction from 14 to 10 in, on D's own velocity pressure, and the exit.
    const double b2 = (10.0 * 10) / (14.0 * 14), lambda = 1 + 0.622 * (1 - 0.215 * b2 - 0.785 * std::pow(b2, 2.5));
    const double k_contraction = 0.0696 * (1 - std::pow(b2, 2.5)) * lambda * lambda + (lambda - 1) * (lambda - 1);
    const double loss_d = d.rate * 0.25 + k_contraction * d.vp + d.vp;
    // E: a 6 x 10 rectangle, rated by its equivalent diameter; a 45 degree
    // branch of C's 900 CFM (q = 2/9; the circle of 60 sq in against 14 in,
    // beta^2 = 0.39 > 0.35 and beta <= 2/3: G = 1 - 0.6 q, H = 1, J = 2), and
    // the terminal.
    const double de = duct_equivalent_diameter(6, 10);
    const double rate_e = duct_friction(de, duct_velocity(200, de), e);
    const double q_e = 200.0 / 900, beta2_e = (60 / (karvo::duct_pi / 4)) / (14.0 * 14), x = q_e / beta2_e;
    const double k_branch_e = (1 - 0.6 * q_e) * (1 + x * x - 2 * x * std::cos(M_PI / 4));
    const double loss_e = rate_e * 0.15 + k_branch_e * c.vp + 0.05;
    const double losses[] = {loss_a, loss_b, loss_c, loss_d, loss_e};
    for (std::size_t i = 0; i < 5; ++i) EXPECT_NEAR(r.sections[i].loss, losses[i], 1e-9 * losses[i]) << i;
    // Paths from the fan, the critical one, the fan and each excess.
    const double paths[] = {loss_a, loss_a + loss_b, loss_a + loss_c, loss_a + loss_c + loss_d, loss_a + loss_c + loss_e};
    for (std::size_t i = 0; i < 5; ++i) EXPECT_NEAR(r.sections[i].path_loss, paths[i], 1e-9) << i;
    std::size_t worst = 1;
    for (std::size_t i : {2u, 3u, 4u})
        if (paths[i] > paths[worst]) worst = i;
    EXPECT_NEAR(r.fan_total, paths[worst], 1e-12);
    EXPECT_NEAR(r.fan_static, paths[worst] - a.vp, 1e-12);
    std::vector<int> path = {static_cast<int>(worst)};
    while (s[static_cast<std::size_t>(path.front())].parent >= 0) path.insert(path.begin(), s[static_cast<std::size_t>(path.front())].parent);
    EXPECT_EQ(r.critical_path, path);
    for (std::size_t i = 1; i < 5; ++i) EXPECT_NEAR(r.sections[i].excess, paths[worst] - paths[i], 1e-12) << i;
    EXPECT_FALSE(r.sections[0].outlet);
    EXPECT_TRUE(r.sections[2].outlet);  // an outlet along the way
}

TEST(System, EveryFaultIsRefusedNamingItsSection) {
    const system_section main = section(-1, std::nullopt, 10, round14), outlet = section(-1, 100, 10, round14);
    const struct { const char* name; std::vector<system_section> s; int at; const char* says; } cases[] = {
        {"no sections", {}, -1, "no sections"},
        {"unknown parent", {outlet, section(7, 100, 1, round10)}, 1, "does not exist"},
        {"itself", {outlet, section(1, 100, 1, round10)}, 1, "leaves from itself"},
        {"a loop", {outlet, section(2, 100, 1, round10), section(1, 100, 1, round10)}, 1, "is in a loop"},
        {"the first of several faults", {main, section(0, 0, 1, round10), section(5, 100, 1, round10)}, 1, "not above 0"},
        {"a loop before another fault",
         {outlet, section(2, 100, 1, round10), section(1, 100, 1, round10), section(0, 0, 1, round10)}, 1, "is in a loop"},
        {"an outlet without a flow", {main}, 0, "an outlet without a flow"},
        {"a flow of 0", {main, section(0, 0, 1, round10)}, 1, "not above 0"},
        {"an exit with sections beyond",
         {section(-1, 100, 10, round14, {fitting(kind::exit)}), section(0, 100, 1, round10)}, 0, "has an exit"},
        {"a transition at the fan", {section(-1, 100, 10, round14, {fitting(kind::transition)})}, 0, "leaves the fan"},
        {"a tee at the fan", {section(-1, 100, 10, round14, {fitting(kind::tee_branch)})}, 0, "leaves the fan"},
        {"a transition with a branch",
         {main, section(0, 100, 1, round10, {fitting(kind::tee_branch), fitting(kind::transition)})}, 1,
         "a transition and a tee branch"},
        {"a run alone", {main, section(0, 100, 1, round10, {fitting(kind::tee_run)})}, 1, "no other section"},
    };
    for (const auto& c : cases) {
        const karvo::system_sizing r = karvo::size_system(c.s, karvo::duct_standard_conditions);
        EXPECT_FALSE(r.ok()) << c.name;
        EXPECT_EQ(r.refused_section, c.at) << c.name;
        EXPECT_NE(r.error.find(c.says), std::string::npos) << c.name << ": " << r.error;
    }
    // A loop is named from its first section, as the air would go round it.
    const karvo::system_sizing loop = karvo::size_system(
        {outlet, section(3, 100, 1, round10), section(1, 100, 1, round10), section(2, 100, 1, round10)},
        karvo::duct_standard_conditions);
    EXPECT_EQ(loop.refused_section, 1);
    EXPECT_EQ(loop.loop, (std::vector<int>{1, 2, 3}));
    // Limits no standard duct meets, on a line before any other fault.
    system_section tight;
    tight.flow = 50000;
    tight.limits = {0.1, karvo::duct_design_limits{}.max_velocity, 6};
    const karvo::system_sizing r =
        karvo::size_system({tight, section(0, 100, 1, round10, {fitting(kind::tee_run)})}, karvo::duct_standard_conditions);
    EXPECT_EQ(r.refused_section, 0);
    EXPECT_NE(r.error.find("no round duct meets the limits: the friction and height limits"), std::string::npos) << r.error;
}

TEST(System, AChainOfAHundredThousandSections) {
    // Each leaving from the one before: no recursion, nothing that grows
    // with the depth. Every one design-sized; the last is the outlet.
    std::vector<system_section> s(100000);
    for (int i = 0; i < 100000; ++i) {
        s[static_cast<std::size_t>(i)].parent = i - 1;
        s[static_cast<std::size_t>(i)].length = 1;
    }
    s.back().flow = 1000;
    const karvo::system_sizing r = karvo::size_system(s, karvo::duct_standard_conditions);
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.critical_path.size(), 100000u);
    EXPECT_DOUBLE_EQ(r.sections.front().flow, 1000);
    EXPECT_EQ(r.sections.front().duct.a, 14);  // 1000 CFM within 0.1 in. of water per 100 ft
    EXPECT_NEAR(r.fan_total, 100000 * r.sections.front().duct.friction / 100, 1e-6 * r.fan_total);
}
