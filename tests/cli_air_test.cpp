// karvo size and batch with real air and either friction factor.
#include "karvo/air.hpp"
#include "process_run.hpp"
#include "size_json.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sstream>

namespace {
// Runs the built program as a child process with air and friction-model options, and holds its
// JSON, messages and exit status to direct calls of the duct functions or to literal text. Single
// ducts go through the size command and schedules through batch on standard input, where a row can
// carry its own air. The tests go from defaults and reported factors to refusals, then to where
// options may stand and which units their values may carry. A refused option ends the run with
// status 2, a refused row with status 1.
const std::string karvo_path = KARVO_PATH;

// Supplies the program's path to the shared two-argument function. The leading :: is needed
// because this function's own name hides the outer one inside the namespace.
nlohmann::json size_json(std::vector<std::string> a) { return ::size_json(karvo_path, std::move(a)); }

}  // namespace

TEST(AirOptions, TheDefaultsGivenChangeNoNumber) {
    const std::vector<std::string> base = {"--flow", "5094", "--friction", "1.371", "--material", "flex"};
    const nlohmann::json plain = size_json(base);
    std::vector<std::string> given = base;
    for (const char* a : {"--air-temp", "70", "--altitude", "0", "--friction-model", "altshul-tsal"}) given.push_back(a);
    // Compares the whole document, so a default that altered a field not named below would fail
    // here too.
    EXPECT_EQ(size_json(given), plain);
    EXPECT_EQ(plain["air"]["temperature"], 70.0);
    EXPECT_EQ(plain["friction_factor"]["model"], "altshul-tsal");
    EXPECT_EQ(plain["units"]["density"], "lb/ft\u00b3");
}

TEST(AirOptions, BothFactorsAndTheDeviationAreReported) {
    const nlohmann::json at = size_json({"--flow", "1000", "--diameter", "12", "--material", "flex"});
    const nlohmann::json cw = size_json({"--flow", "1000", "--diameter", "12", "--material", "flex", "--friction-model", "colebrook"});
    const double v = duct_velocity(1000, 12);
    const karvo::duct_conditions colebrook{1, 1, karvo::duct_friction_model::colebrook};
    // The roughness 0.01 ft is what the flex material must resolve to. Exact equality also
    // requires the JSON to print enough digits for a double to be read back unchanged.
    EXPECT_EQ(at["friction_factor"]["colebrook"], duct_friction_factor(12, v, 0.01, colebrook));
    EXPECT_EQ(at["friction_factor"]["altshul_tsal"], duct_friction_factor(12, v, 0.01, karvo::duct_standard_conditions));
    // The same two factors whichever model sizes; the deviations are held
    // to the two friction rates below.
    EXPECT_EQ(cw["friction_factor"]["model"], "colebrook");
    EXPECT_EQ(cw["friction_factor"]["altshul_tsal"], at["friction_factor"]["altshul_tsal"]);
    EXPECT_EQ(cw["friction_factor"]["colebrook"], at["friction_factor"]["colebrook"]);
    // The four are the model, the two factors and the deviation; a key added to the object has to
    // be counted here.
    EXPECT_EQ(cw["friction_factor"].size(), 4u);
    EXPECT_EQ(cw["friction"], duct_friction_in(12, v, 0.01, colebrook));
    // Each deviation is the other model's friction rate against the one used.
    EXPECT_NEAR(at["friction_factor"]["other_model_deviation_percent"].get<double>(),
                (cw["friction"].get<double>() / at["friction"].get<double>() - 1) * 100, 1e-9);
    // The base changes with the model in use, so the two deviations are not mirror images: if
    // Colebrook gave 1.02 times the other rate, they would be +2% and about -1.96%.
    EXPECT_NEAR(cw["friction_factor"]["other_model_deviation_percent"].get<double>(),
                (at["friction"].get<double>() / cw["friction"].get<double>() - 1) * 100, 1e-9);
    process_result r = run_process(karvo_path, {"size", "--flow", "1000", "--diameter", "12", "--friction-model", "colebrook"});
    EXPECT_NE(r.out.find("Friction factor  0.0"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(" Colebrook-White; Altshul-Tsal 0.0"), std::string::npos) << r.out;
}

TEST(AirOptions, AirInEachModeAndItsRefusals) {
    const nlohmann::json high = size_json({"--flow", "1000", "--friction", "0.1", "--altitude", "5000"});
    // The bound is the diameter for the same flow and friction rate in standard air; thinner air
    // loses less to friction, so the duct comes out smaller.
    EXPECT_LT(high["diameter"].get<double>(), 13.906452872192926);
    EXPECT_EQ(high["diameter"], duct_diameter_ff_in(1000, 0.1, 0.00075, duct_air_conditions(70, 5000, {})));
    const nlohmann::json metric = size_json({"--units", "si", "--flow", "500", "--friction", "1", "--air-temp", "35",
                                             "--altitude", "1500"});
    EXPECT_EQ(metric["air"]["temperature"], 35.0);
    EXPECT_EQ(metric["air"]["altitude"], 1500.0);
    EXPECT_EQ(metric["units"]["temperature"], "\u00b0C");
    // The tolerance is half a unit in the fourth decimal, so the density must round to the 0.9559
    // kg/m3 expected here.
    EXPECT_NEAR(metric["air"]["density"].get<double>(), 0.9559, 5e-5);

    // The metric limits are round numbers of their own, not conversions of the inch-pound ones:
    // 121 °C is 249.8 °F and 4501 m is about 14,767 ft, both within the inch-pound ranges, yet
    // both are refused in metric units. Some cases give only the part of the message that matters.
    const struct { std::vector<std::string> a; const char* says; } refused[] = {
        {{"size", "--flow", "1000", "--friction", "0.1", "--air-temp", "251"},
         "karvo: --air-temp: 251 is out of range: -40 \u2264 \u00b0F \u2264 250\n"},
        {{"size", "--units", "si", "--flow", "500", "--friction", "1", "--air-temp", "121"}, "-40 \u2264 \u00b0C \u2264 120"},
        {{"size", "--flow", "1000", "--friction", "0.1", "--altitude", "-1001"}, "-1000 \u2264 ft \u2264 15000"},
        {{"batch", "--units", "si", "--altitude", "4501"}, "karvo: --altitude: 4501 is out of range: -300 \u2264 m \u2264 4500\n"},
        {{"size", "--flow", "1000", "--friction", "0.1", "--air-temp", "warm"}, "--air-temp: \"warm\" is not a number"},
        {{"size", "--flow", "1000", "--friction", "0.1", "--friction-model", "moody"}, "moody"},
        // The calculator refuses before its screen starts.
        {{"--air-temp", "300"}, "karvo: --air-temp: 300 is out of range: -40 \u2264 \u00b0F \u2264 250\n"},
        {{"--si", "--altitude", "5000"}, "-300 \u2264 m \u2264 4500"},
    };
    for (const auto& c : refused) {
        process_result r = run_process(karvo_path, c.a);
        EXPECT_EQ(r.status, 2) << c.says;
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        // One newline means one line of message, with no usage text after it.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
}

TEST(AirOptions, ScheduleRowsWithTheirOwnAir) {
    // Row A leaves its air cells blank and gets the standard 70 °F, row B brings its own air, and
    // row C is out of range. The model given as an option applies to the rows, which have no
    // column for it. Row C alone makes the status 1; the others are still sized.
    process_result r = run_process(karvo_path, {"batch", "--format", "jsonl", "--friction-model", "colebrook"},
                                   "tag,flow,friction,air_temp,altitude\nA,1000,0.1,,\nB,1000,0.1,95,5000\nC,1000,0.1,300,\n");
    EXPECT_EQ(r.status, 1);
    std::istringstream lines(r.out);
    std::string a, b, c;
    std::getline(lines, a);
    std::getline(lines, b);
    std::getline(lines, c);
    const nlohmann::json ja = nlohmann::json::parse(a), jb = nlohmann::json::parse(b), jc = nlohmann::json::parse(c);
    EXPECT_EQ(ja["result"]["air"]["temperature"], 70.0);
    EXPECT_EQ(ja["result"]["friction_factor"]["model"], "colebrook");
    EXPECT_EQ(jb["result"]["air"]["temperature"], 95.0);
    EXPECT_EQ(jb["result"]["diameter"],
              duct_diameter_ff_in(1000, 0.1, 0.00075, duct_air_conditions(95, 5000, karvo::duct_friction_model::colebrook)));
    // In a schedule the message names the column, air_temp, where the command line names the
    // option, --air-temp.
    EXPECT_EQ(jc["error"], "air_temp: 300 is out of range: -40 \u2264 \u00b0F \u2264 250");
}

TEST(AirOptions, OptionsBeforeTheSubcommandMeanWhatTheyMeanAfterIt) {
    const std::vector<std::string> duct = {"--flow", "500", "--friction", "1"};
    // Builds one size command with options on either side of the subcommand. The duct and the JSON
    // format stay the same, so outputs differ only through the options under test.
    auto with = [&](std::vector<std::string> before, std::vector<std::string> after) {
        std::vector<std::string> a = before;
        a.push_back("size");
        a.insert(a.end(), duct.begin(), duct.end());
        a.insert(a.end(), after.begin(), after.end());
        a.push_back("--format");
        a.push_back("json");
        return run_process(karvo_path, a);
    };
    const struct { std::vector<std::string> before, after; } same[] = {
        {{"--si"}, {"--units", "si"}},
        {{"--units", "si-m3h"}, {"--units", "si-m3h"}},
        {{"--air-temp", "95", "--altitude", "5000"}, {"--air-temp", "95", "--altitude", "5000"}},
        {{"--friction-model", "colebrook"}, {"--friction-model", "colebrook"}},
        {{"--units", "si", "--air-temp", "35"}, {"--units", "si", "--air-temp", "35"}},
    };
    for (const auto& c : same) {
        const process_result before = with(c.before, {}), after = with({}, c.after);
        EXPECT_EQ(before.status, 0) << before.err;
        EXPECT_EQ(before.out, after.out) << c.before[0];
        // Without this check, an option ignored in both places would pass the comparison above.
        EXPECT_NE(before.out, with({}, {}).out) << c.before[0];
        // Given both ways alike, it is taken once.
        EXPECT_EQ(with(c.before, c.after).out, after.out) << c.before[0];
    }
    // In a batch too.
    EXPECT_EQ(run_process(karvo_path, {"--si", "batch"}, "flow,friction\n500,1\n").out,
              run_process(karvo_path, {"batch", "--units", "si"}, "flow,friction\n500,1\n").out);
    // Two different values for one setting are refused.
    const struct { std::vector<std::string> before, after; const char* says; } contradictions[] = {
        {{"--units", "ip"}, {"--units", "si"}, "karvo: --units is given twice, as ip and si\n"},
        {{"--si"}, {"--units", "ip"}, "karvo: --units is given twice, as si and ip\n"},
        {{"--air-temp", "95"}, {"--air-temp", "70"}, "karvo: --air-temp is given twice, as 95 and 70\n"},
        {{"--friction-model", "colebrook"}, {"--friction-model", "altshul-tsal"}, "--friction-model is given twice"},
    };
    // The message quotes the value before the subcommand first, then the one after it. --si is
    // reported as --units with the value si, since both set the same thing.
    for (const auto& c : contradictions) {
        const process_result r = with(c.before, c.after);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
}

TEST(AirOptions, TheAirValuesMayCarryTheirUnits) {
    // The expected values are in the units of the run, whatever unit the option carried: 21.1 °C
    // is 21.1 x 1.8 + 32 = 69.98 °F, 1524 m is 5000 ft, and in the metric run 95 °F comes back as
    // 35 °C. A space before the unit is accepted.
    const struct { std::vector<std::string> a; double temperature, altitude; } cases[] = {
        {{"--air-temp", "70F"}, 70, 0},
        {{"--air-temp", "21.1C"}, 69.98, 0},
        {{"--altitude", "5000ft"}, 70, 5000},
        {{"--altitude", "1524m"}, 70, 5000},
        {{"--units", "si", "--air-temp", "95F", "--altitude", "5000 ft"}, 35, 1524},
    };
    for (const auto& c : cases) {
        std::vector<std::string> a = {"--flow", "1000", "--friction", "0.1"};
        a.insert(a.end(), c.a.begin(), c.a.end());
        const nlohmann::json j = size_json(a);
        // The tolerance leaves room for rounding in the unit conversion.
        EXPECT_NEAR(j["air"]["temperature"].get<double>(), c.temperature, 1e-9) << c.a[1];
        EXPECT_NEAR(j["air"]["altitude"].get<double>(), c.altitude, 1e-9) << c.a[1];
    }
    process_result r = run_process(karvo_path, {"size", "--flow", "1000", "--friction", "0.1", "--air-temp", "300K"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "karvo: --air-temp: unknown unit \"K\" (F, C)\n");
    // The range is checked after conversion, and the message shows the converted value: 130 °C is
    // 130 x 1.8 + 32 = 266 °F.
    r = run_process(karvo_path, {"size", "--flow", "1000", "--friction", "0.1", "--air-temp", "130C"});
    EXPECT_EQ(r.err, "karvo: --air-temp: 266 is out of range: -40 \u2264 \u00b0F \u2264 250\n");
    // Schedule cells take units in the same way, so 35C is reported as 95 °F.
    r = run_process(karvo_path, {"batch", "--format", "jsonl"}, "flow,friction,air_temp,altitude\n1000,0.1,35C,1500m\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NEAR(nlohmann::json::parse(r.out)["result"]["air"]["temperature"].get<double>(), 95, 1e-9);
}
