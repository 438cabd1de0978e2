// A compressed flexible duct through size, batch and system.
#include "files.hpp"
#include "process_run.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {
// KARVO_PATH is a macro set outside this code. It names the program that the tests start as a
// child process.
const std::string karvo_path = KARVO_PATH;

// Adds the JSON format to its own copy of the arguments and hands input to the program as its
// standard input. The status check does not stop the helper: if a run fails with no output, parse
// throws and the test fails with the program's message already shown.
nlohmann::json json_of(std::vector<std::string> args, const std::string& input = "") {
    args.push_back("--format");
    args.push_back("json");
    const process_result r = run_process(karvo_path, args, input);
    EXPECT_EQ(r.status, 0) << r.err;
    return nlohmann::json::parse(r.out);
}
}  // namespace

TEST(Compression, NoneOrZeroChangesNothingInEveryMode) {
    for (const char* mode : {"ip", "si", "si-m3h"}) {
        // The two argument lists take the two ways to a size, a friction rate to hit and a
        // friction limit to stay under. With three unit modes that makes six pairs of runs.
        for (std::vector<std::string> args : {std::vector<std::string>{"size", "--flow", "300", "--friction", "0.5"},
                                              std::vector<std::string>{"size", "--flow", "300", "--max-friction", "0.5"}}) {
            args.insert(args.end(), {"--units", mode, "--material", "flex-stretched"});
            nlohmann::json plain = json_of(args);
            // The option is added only after the plain run, so the two runs differ in nothing
            // else.
            args.insert(args.end(), {"--compression", "0"});
            nlohmann::json zero = json_of(args);
            // JSON numbers compare by value, so a factor written as 1.0 equals the 1 given here.
            EXPECT_EQ(zero["compression"], (nlohmann::json{{"percent", 0}, {"factor", 1}})) << mode;
            // The plain document has no compression key. With it removed the rest must match
            // exactly, so a factor of 1 may not shift even the last digit of a number.
            zero.erase("compression");
            EXPECT_EQ(zero, plain) << mode << " " << args[3];
        }
    }
}

TEST(Compression, SizeAndDesignByTheCorrectedFrictionRate) {
    const nlohmann::json sized = json_of({"size", "--flow", "300", "--friction", "0.1", "--material", "flex-stretched",
                                          "--compression", "15"});
    const nlohmann::json straight = json_of({"size", "--flow", "300", "--friction", "0.1", "--material", "flex-stretched"});
    // Compression raises the friction rate, so holding the same 0.1 takes a larger duct.
    EXPECT_GT(sized["diameter"].get<double>(), straight["diameter"].get<double>());
    // The friction reported is the rate after correction. With a factor above 2, as checked below,
    // the rate before correction would be under 0.05 and far outside this tolerance.
    EXPECT_NEAR(sized["friction"].get<double>(), 0.1, 0.0005);
    // The roughness is given as 0.003 even at 15 %, and the correction is reported apart from it,
    // as the factor.
    EXPECT_EQ(sized["roughness"], 0.003);
    const double factor = sized["compression"]["factor"];
    EXPECT_GT(factor, 2);
    const nlohmann::json designed = json_of({"size", "--flow", "300", "--max-friction", "0.1", "--material",
                                             "flex-stretched", "--compression", "15", "--units", "si-m3h"});
    EXPECT_EQ(designed["compression"]["percent"], 15);
    // No material is given here, so the option also has to work with the default one.
    const process_result text = run_process(karvo_path, {"size", "--flow", "300", "--friction", "0.1", "--compression", "15"});
    EXPECT_NE(text.out.find("Compression           15 %: friction rate x "), std::string::npos) << text.out;
    const process_result csv =
        run_process(karvo_path, {"size", "--flow", "300", "--friction", "0.1", "--compression", "15", "--format", "csv"});
    // The line end in the pattern makes the factor the last column, right after the rectangles.
    EXPECT_NE(csv.out.find(",rectangles,compression_factor\n"), std::string::npos) << csv.out;
    // 31 is just above the range of 0 to 30, -1 is below it, and the third is no number at all.
    for (const char* bad : {"31", "-1", "many"}) {
        const process_result r = run_process(karvo_path, {"size", "--flow", "300", "--friction", "0.1", "--compression", bad});
        EXPECT_EQ(r.status, 2) << bad;
        // rfind from position 0 tests only the start of the text. The reasons differ between the
        // three values, so just the option's name is held fixed.
        EXPECT_EQ(r.err.rfind("karvo: --compression: ", 0), 0u) << r.err;
    }
}

TEST(Compression, BatchAndSystemRowsTakeTheirOwnOrTheOption) {
    const process_result batch = run_process(karvo_path, {"batch", "--compression", "4"},
                                             "flow,friction,material,compression\n300,0.1,flex-stretched,30\n"
                                             "300,0.1,flex-stretched,\n300,0.1,flex-stretched,45\n");
    // The third row's 45 is out of range, which fails that row but not the run: the header and all
    // three rows are still written.
    EXPECT_EQ(batch.status, 1);
    const std::vector<std::string> lines = lines_of(batch.out);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_NE(lines[0].find(",compression_factor,error,warning"), std::string::npos);
    // A single size run at 30 % supplies the factor to look for. The row must use its own 30, not
    // the 4 given as the option.
    const nlohmann::json at30 = json_of({"size", "--flow", "300", "--friction", "0.1", "--material", "flex-stretched",
                                         "--compression", "30"});
    std::ostringstream factor;
    // dump writes the shortest digits that give the same double back, and the CSV must use the
    // same ones. The two commas after it stand before the empty error and the empty warning.
    factor << "," << at30["compression"]["factor"].dump() << ",,";
    EXPECT_NE(lines[1].find(factor.str()), std::string::npos) << lines[1];
    EXPECT_NE(lines[3].find("compression: 45 is out of range: 0 \u2264 % \u2264 30"), std::string::npos) << lines[3];

    const std::string supply = "section,from,flow,length,material,compression\nmain,,,40,,\n"
                               "b1,main,300,20,flex-stretched,15\nb2,main,300,20,flex-stretched,\n";
    const nlohmann::json sys = json_of({"system", "-", "--max-friction", "0.1"}, supply);
    // A blank cell with no option to fall back on leaves the key out altogether, rather than
    // writing 0 %.
    EXPECT_FALSE(sys["sections"][0].contains("compression"));
    EXPECT_EQ(sys["sections"][1]["compression"]["percent"], 15);
    EXPECT_FALSE(sys["sections"][2].contains("compression"));
    // The compressed branch is designed larger than the stretched one of the same flow.
    EXPECT_GT(sys["sections"][1]["duct"]["diameter"].get<double>(), sys["sections"][2]["duct"]["diameter"].get<double>());
    // Now the option fills the blank cells: main takes 4, while b1 keeps the 15 of its own row.
    const nlohmann::json all = json_of({"system", "-", "--max-friction", "0.1", "--compression", "4"}, supply);
    EXPECT_EQ(all["sections"][0]["compression"]["percent"], 4);
    EXPECT_EQ(all["sections"][1]["compression"]["percent"], 15);
    const process_result refused = run_process(karvo_path, {"system", "--max-friction", "0.1"},
                                               "section,flow,compression\na,100,50\n");
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.err, "karvo: line 2: section \"a\": compression: 50 is out of range: 0 \u2264 % \u2264 30\n");
}
