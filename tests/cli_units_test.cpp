// karvo size and batch in the metric modes: held against inch-pound over a
// grid, the m3/h mode, and values written with their units.
#include "cli/report.hpp"
#include "cli/sizing.hpp"
#include "karvo/rules.hpp"
#include "process_run.hpp"
#include "size_json.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <sstream>

namespace {
const std::string karvo_path = KARVO_PATH;

// The leading :: is needed: inside this namespace the plain name finds this one-argument function
// and hides the helper of the same name.
nlohmann::json size_json(std::vector<std::string> a) { return ::size_json(karvo_path, std::move(a)); }

// The tolerance is relative to b, the expected value, so the order of the arguments matters and an
// expected 0 would need an exact match.
bool near(double a, double b, double rel) { return std::fabs(a - b) <= rel * std::fabs(b); }
}  // namespace

// The same duct in both modes: a metric request is the inch-pound one of
// the converted values, and what it writes is the inch-pound result
// converted, over a grid of flows, friction rates, velocities and ducts.
TEST(Units, MetricHeldAgainstInchPoundOverAGrid) {
    // In the order of parm and of the cell numbers; parm counts from 0 and the cells from 1, hence
    // duct_from_ip(k + 1, ...) below. Changing the order here would compare unlike quantities.
    const char* names[6] = {"flow", "diameter", "velocity", "friction", "length", "pressure_drop"};
    for (karvo::duct_units u : {karvo::duct_units::si, karvo::duct_units::si_m3h})
        for (sized_by by : {sized_by::friction, sized_by::diameter, sized_by::velocity}) {
            // Flow is given throughout; the cell of the second value follows the way of sizing,
            // and its range and its conversion both have to use that cell.
            const int cell = by == sized_by::friction ? karvo::cell_friction : by == sized_by::diameter ? karvo::cell_diameter : karvo::cell_velocity;
            const karvo::duct_entry_range &q = duct_cell_range(karvo::cell_flow, u), &v = duct_cell_range(cell, u);
            for (int i = 0; i <= 12; ++i)
                for (int j = 0; j <= 12; ++j) {
                    size_request metric;
                    metric.settings.units = u;
                    metric.by = by;
                    // Thirteen points spaced by equal ratios, both ends included, so that small
                    // values are covered as well as large ones. For a range of 25 to 94,000, i = 6
                    // gives about 1,533, the geometric mean.
                    metric.flow = q.lowest * std::pow(q.highest / q.lowest, i / 12.0);
                    metric.value = v.lowest * std::pow(v.highest / v.lowest, j / 12.0);
                    metric.length = 20;
                    size_request ip = metric;
                    // The units change along with the three values below; left metric, the
                    // converted numbers would be read as metric ones.
                    ip.settings.units = karvo::duct_units::ip;
                    ip.flow = duct_to_ip(karvo::cell_flow, metric.flow, u);
                    ip.value = duct_to_ip(cell, metric.value, u);
                    ip.length = duct_to_ip(karvo::cell_length, 20, u);
                    const size_outcome m = size_duct(metric), p = size_duct(ip);
                    // Each point is taken from the metric ranges, so a refusal here is a failure,
                    // and stopping keeps the empty result from being read.
                    ASSERT_TRUE(m.result) << m.error;
                    if (!p.result) continue;  // a metric value just outside the inch-pound range (1.5 m/s is 295 ft/min)
                    // parm has to match exactly, as it does not depend on the mode asked for. The
                    // units come in with json_report, whose figures are then allowed the rounding
                    // of one conversion, 1e-14.
                    for (int k = 0; k < 6; ++k) ASSERT_EQ(m.result->parm[k], p.result->parm[k]) << names[k];
                    const nlohmann::json jm = json_report(*m.result), jp = json_report(*p.result);
                    for (int k = 0; k < 6; ++k)
                        EXPECT_TRUE(near(jm[names[k]].get<double>(), duct_from_ip(k + 1, jp[names[k]].get<double>(), u), 1e-14))
                            << names[k] << " " << jm[names[k]] << " " << jp[names[k]];
                }
        }
}

TEST(Units, SizeInEachMode) {
    nlohmann::json j = size_json({"--units", "si", "--flow", "500", "--friction", "1"});
    EXPECT_EQ(j["flow"], 500.0);
    EXPECT_EQ(j["friction"], 1.0);
    EXPECT_EQ(j["length"], 30.0);  // the metric start-up duct's length, not 29.999999999999996
    EXPECT_NEAR(j["diameter"].get<double>(), 346.732, 5e-4);
    // No roughness was given: this is the default, 0.00075 ft x 304.8 = 0.2286 mm.
    EXPECT_EQ(j["roughness"], 0.2286);
    EXPECT_EQ(j["next_size"]["diameter"], 355.0);
    EXPECT_EQ(j["units"]["flow"], "L/s");
    EXPECT_EQ(j["units"]["friction"], "Pa/m");
    EXPECT_EQ(j["units"]["rectangles"], "mm");
    EXPECT_EQ(j["rectangles"]["rows"][0]["short"], 300);
    EXPECT_EQ(j["rectangles"]["rows"][0]["long"], 350);

    // 1800 m3/h / 3.6 = 500 L/s, so the diameter has to be the one found above.
    j = size_json({"--units", "si-m3h", "--flow", "1800", "--friction", "1"});
    EXPECT_EQ(j["flow"], 1800.0);
    EXPECT_EQ(j["units"]["flow"], "m\u00b3/h");
    EXPECT_NEAR(j["diameter"].get<double>(), 346.732, 5e-4);

    process_result r = run_process(karvo_path, {"size", "--units", "si", "--flow", "20", "--friction", "1"});
    EXPECT_EQ(r.status, 2);
    // The limits are stated in the mode's own unit, not in CFM.
    EXPECT_EQ(r.err, "karvo: --flow: 20 is out of range: 25 \u2264 L/s \u2264 94,000\n");
    r = run_process(karvo_path, {"size", "--units", "si", "--flow", "500", "--friction", "1", "--format", "csv"});
    EXPECT_EQ(r.out.substr(0, 60), "flow_lps,diameter_mm,velocity_mps,friction_pa_per_m,length_m");
    r = run_process(karvo_path, {"size", "--units", "si", "--flow", "500", "--friction", "1"});
    EXPECT_NE(r.out.find("Flow rate            500 L/s\n"), std::string::npos) << r.out;
    // The ratio of the sides, 350 / 300 = 1.17, is printed with one decimal.
    EXPECT_NE(r.out.find("   300 x 350   1.2\n"), std::string::npos) << r.out;
    r = run_process(karvo_path, {"size", "--units", "metric", "--flow", "500", "--friction", "1"});
    // "metric" is not the name of a mode and has to be refused, not taken for si.
    EXPECT_EQ(r.status, 2);
}

TEST(Units, ValuesWithTheirUnits) {
    // A unit written on a value overrides the mode for that value alone, while the result is still
    // reported in the mode's unit: 500L/s under si-m3h comes back as 500 x 3.6 = 1800. A space
    // before the unit and lower case are accepted.
    const struct { std::vector<std::string> a; const char* field; double value; } cases[] = {
        {{"--flow", "500L/s", "--friction", "0.1"}, "flow", 500 / 0.4719474432},
        {{"--flow", "500 l/s", "--friction", "0.1"}, "flow", 500 / 0.4719474432},
        {{"--units", "si", "--flow", "1800m3/h", "--friction", "1"}, "flow", 500},
        {{"--units", "si-m3h", "--flow", "500L/s", "--friction", "1"}, "flow", 1800},
        {{"--units", "si", "--flow", "1000cfm", "--friction", "1"}, "flow", 471.9474432},
        {{"--units", "si", "--flow", "500", "--diameter", "14in"}, "diameter", 355.6},
        {{"--flow", "1000", "--diameter", "355.6mm"}, "diameter", 14},
        {{"--units", "si", "--flow", "500", "--velocity", "1000fpm"}, "velocity", 5.08},
        {{"--units", "si", "--flow", "500", "--friction", "0.1in/100ft"}, "friction", 0.81722083},
        {{"--units", "si", "--flow", "500", "--friction", "1", "--length", "100ft"}, "length", 30.48},
        {{"--units", "si", "--flow", "500", "--friction", "1", "--roughness", "0.00075ft"}, "roughness", 0.2286},
        {{"--flow", "1000", "--friction", "0.1", "--roughness", "0.9144 mm"}, "roughness", 0.003},
        {{"--flow", "1000", "--friction", "1Pa/m"}, "friction", 1 / 8.1722083},
    };
    for (const auto& c : cases) {
        const nlohmann::json j = size_json(c.a);
        const double got = c.field == std::string("roughness") ? j["roughness"].get<double>() : j[c.field].get<double>();
        // 1e-8 and not the grid's 1e-14, because the expected friction rates are written with
        // eight digits.
        EXPECT_TRUE(near(got, c.value, 1e-8)) << c.a[1] << " " << c.a[3] << ": " << got;
    }
    process_result r = run_process(karvo_path, {"size", "--flow", "500gpm", "--friction", "0.1"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "karvo: --flow: unknown unit \"gpm\" (CFM, L/s, m3/h)\n");
    r = run_process(karvo_path, {"size", "--flow", "1000", "--diameter", "14ft"});
    // The units allowed depend on the quantity: ft was accepted for a length above but is refused
    // for a diameter.
    EXPECT_EQ(r.err, "karvo: --diameter: unknown unit \"ft\" (in, mm)\n");
}

TEST(Units, BatchInMetric) {
    process_result r = run_process(karvo_path, {"batch", "--units", "si"},
                                   "tag,flow,friction,diameter\nA,500,1,\nB,1000cfm,,14in\nC,20,1,\n");
    // Status 1, where a refused size request gives 2: A and B are still sized, and C alone carries
    // an error.
    EXPECT_EQ(r.status, 1);
    std::istringstream lines(r.out);
    std::string header, a, b, c;
    std::getline(lines, header);
    std::getline(lines, a);
    std::getline(lines, b);
    std::getline(lines, c);
    EXPECT_EQ(header.substr(0, 45), "tag,flow,friction,diameter,flow_lps,diameter_");
    // The blank diameter cell is carried over as it was; the computed cells start after it, with
    // 500 L/s and a diameter that begins with 34, as the 346.732 mm found for the same request
    // above.
    EXPECT_EQ(a.substr(0, 15), "A,500,1,,500,34");
    // Both values had inch-pound units: 1000 x 0.4719474432 = 471.9474432 L/s and 14 x 25.4 =
    // 355.6 mm.
    EXPECT_NE(b.find(",471.9474432,355.6,"), std::string::npos) << b;
    // The error is read from standard output, on C's own line, so the rows still match the input
    // one for one.
    EXPECT_NE(c.find("flow: 20 is out of range: 25 \u2264 L/s \u2264 94,000"), std::string::npos) << c;
}
