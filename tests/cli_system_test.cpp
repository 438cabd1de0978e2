// karvo system through its real streams and files.
#include "files.hpp"
#include "process_run.hpp"
#include "recorded_pane.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {
// KARVO_PATH has to expand to a string when this is compiled; it names the program that the tests
// here run.
const std::string karvo_path = KARVO_PATH;

// Five sections with fixed ducts, so that every mode sizes the same
// system: a main from the fan, a branch off it, the run on to a second
// junction and its two outlets; the run is an outlet along the way.
const std::string supply =
    "section,from,flow,length,size,shape,fittings,note\n"
    "main,,,40ft,16in,,entrance,from the fan\n"
    "b1,main,500CFM,20ft,10in,,tee-branch;elbow*2;exit,\n"
    "run,main,300CFM,30ft,14in,,tee-run,\n"
    "b2,run,400CFM,25ft,6inx14in,oval,\"transition;elbow:angle=45,r=1;exit\",\n"
    "b3,run,200CFM,15ft,6inx10in,,tee-branch:angle=45;dp=0.05inwg,\n";

// Feeds input to the program's standard input, with "-" in the place of the file argument, and
// parses what it prints as JSON. The check is EXPECT because ASSERT needs a function that returns
// void. After a failed run, parsing output that is not JSON throws and ends the test, with the
// program's error text already reported.
nlohmann::json system_json(const std::vector<std::string>& args, const std::string& input = supply) {
    std::vector<std::string> all = {"system", "-", "--format", "json"};
    all.insert(all.end(), args.begin(), args.end());
    const process_result r = run_process(karvo_path, all, input);
    EXPECT_EQ(r.status, 0) << r.err;
    return nlohmann::json::parse(r.out);
}
}  // namespace

// The inch-pound JSON run is the reference: the metric, CSV and text runs that follow are compared
// with its figures, so no pressure loss has to be written out by hand.
TEST(System, OneSystemInEveryFormatAndMode) {
    const nlohmann::json ip = system_json({});
    // ASSERT, because the sections are then read by index, in row order: main, b1, run, b2, b3.
    ASSERT_EQ(ip["sections"].size(), 5u);
    // A section carries its own flow plus that of the sections beyond it: run has 300 + 400 + 200
    // = 900, and main, with no flow of its own, 500 + 900 = 1400.
    EXPECT_EQ(ip["sections"][0]["flow_total"], 1400);
    EXPECT_EQ(ip["sections"][2]["flow_total"], 900);
    EXPECT_EQ(ip["sections"][4]["duct"]["short_side"], 6);
    EXPECT_EQ(ip["sections"][3]["duct"]["minor_axis"], 6);
    // "elbow*2" stays one entry with a count, the second of b1's three fittings, instead of
    // becoming two entries.
    EXPECT_EQ(ip["sections"][1]["fittings"][1]["count"], 2);
    EXPECT_EQ(ip["fan"]["flow"], 1400);
    // Each outlet's excess is what the critical path's total leaves it.
    const double total = ip["fan"]["total_pressure"];
    for (const auto& o : ip["outlets"]) EXPECT_NEAR(o["excess"].get<double>(), total - o["path_total"].get<double>(), 1e-12);
    // run counts as an outlet although b2 and b3 leave from it, because it has a flow of its own;
    // main has none, which leaves four.
    EXPECT_EQ(ip["outlets"].size(), 4u);
    // The fan's static pressure is its total less the velocity pressure in main, the section that
    // leaves the fan.
    EXPECT_DOUBLE_EQ(ip["fan"]["static_pressure"].get<double>(),
                     total - ip["sections"][0]["velocity_pressure"].get<double>());

    // The same ducts in the metric modes: the same figures, converted.
    for (const char* mode : {"si", "si-m3h"}) {
        const nlohmann::json si = system_json({"--units", mode});
        EXPECT_EQ(si["critical_path"], ip["critical_path"]) << mode;
        // The tolerance grows with the value here, while the path losses below are held to a fixed
        // 1e-12 Pa.
        EXPECT_NEAR(si["fan"]["total_pressure"].get<double>(), total * 249.08891, 1e-12 * total * 249.08891) << mode;
        EXPECT_EQ(si["units"]["pressure"], "Pa");
        for (std::size_t i = 0; i < 5; ++i)
            EXPECT_NEAR(si["sections"][i]["path_loss"].get<double>(),
                        ip["sections"][i]["path_loss"].get<double>() * 249.08891, 1e-12)
                << mode << " " << i;
    }
    const nlohmann::json si = system_json({"--units", "si"});
    // 16 in x 25.4 = 406.4 mm; on the next line, 1400 CFM comes to about 660.7 L/s.
    EXPECT_NEAR(si["sections"][0]["duct"]["diameter"].get<double>(), 406.4, 1e-9);
    EXPECT_NEAR(si["fan"]["flow"].get<double>(), 1400 * 0.4719474432, 1e-9);

    // CSV: the input's columns carried, then the figures; the same numbers as JSON.
    const process_result csv = run_process(karvo_path, {"system", "--format", "csv"}, supply);
    // This run was given no "-": standard input is also read when the file argument is left out.
    ASSERT_EQ(csv.status, 0) << csv.err;
    const std::vector<std::string> lines = lines_of(csv.out);
    // One header and five rows, so lines[1] is main and lines[5] is b3.
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0],
              "section,from,flow,length,size,shape,fittings,note,flow_total_cfm,duct_size,duct_shape,velocity_fpm,"
              "velocity_pressure_inwg,friction_rate_inwg_per_100ft,friction_loss_inwg,fittings_loss_inwg,"
              "section_loss_inwg,path_loss_inwg,excess_inwg,critical");
    // The 56 characters end inside the velocity: main's 16 in duct has about 1.396 sq ft, so 1400
    // CFM runs at about 1003 ft/min, which begins with 10.
    EXPECT_EQ(lines[1].substr(0, 56), "main,,,40ft,16in,,entrance,from the fan,1400,16,round,10");
    // This can match only the computed size and shape cells, since the size cell carried over from
    // the input reads 6inx14in.
    EXPECT_NE(lines[4].find(",6x14,oval,"), std::string::npos) << lines[4];
    std::ostringstream path_b3;
    // dump() gives the number as JSON writes it, and the commas make it match a whole cell, so the
    // CSV needs the same digits and not a rounded value.
    path_b3 << "," << ip["sections"][4]["path_loss"].dump() << ",";
    EXPECT_NE(lines[5].find(path_b3.str()), std::string::npos) << lines[5];
    EXPECT_EQ(lines[1].substr(lines[1].size() - 5), ",,yes");  // not an outlet: no excess

    // Text: the table, the critical path and the fan, three decimals in in. of water.
    const process_result text = run_process(karvo_path, {"system"}, supply);
    ASSERT_EQ(text.status, 0) << text.err;
    // Built from the JSON names, so the test does not fix which outlet is critical, just that both
    // formats agree on it and list it from the fan outwards.
    std::string path = "fan";
    for (const auto& n : ip["critical_path"]) path += " > " + n.get<std::string>();
    EXPECT_NE(text.out.find("Critical path        " + path + "\n"), std::string::npos) << text.out;
    char fan[64];
    std::snprintf(fan, sizeof fan, "Fan total pressure   %.3f in. of water\n", total);
    EXPECT_NE(text.out.find(fan), std::string::npos) << text.out;
    const process_result pa = run_process(karvo_path, {"system", "--units", "si"}, supply);
    // Pascals are printed with one decimal, against three for inches of water.
    std::snprintf(fan, sizeof fan, "Fan total pressure   %.1f Pa\n", total * 249.08891);
    EXPECT_NE(pa.out.find(fan), std::string::npos) << pa.out;
}

TEST(System, DesignSizesEachDuctWithinTheOptionsOrItsRow) {
    // Reading is tested too: a byte order mark, CRLF line ends, headers in mixed case and a
    // comment line all have to be accepted. A blank max_friction takes the option's 0.1, while f2
    // keeps its own 0.2.
    const std::string designed =
        "\xef\xbb\xbfSection;FROM;Flow;Length;Max_Friction;Shape;Max_Height\r\n"
        "# a riser and two floors\r\n"
        "riser;;;10;;;\r\n"
        "f1;riser;1000;50;;rect;8\r\n"
        "f2;riser;1000;50;0.2;;\r\n";
    const nlohmann::json j = system_json({"--max-friction", "0.1", "--delimiter", ";"}, designed);
    // Each as karvo size designs it: its flow (the riser's two floors), its own limits or the options'.
    auto designed_alone = [](std::vector<std::string> args) {
        // The subcommand has to come before its options, so it is inserted at the front of the
        // lambda's own copy of the list.
        args.insert(args.begin(), {"size", "--format", "json"});
        return nlohmann::json::parse(run_process(karvo_path, args).out)["duct"];
    };
    const nlohmann::json riser = designed_alone({"--flow", "2000", "--max-friction", "0.1"});
    const nlohmann::json f1 = designed_alone({"--flow", "1000", "--max-friction", "0.1", "--shape", "rect", "--max-height", "8"});
    const nlohmann::json f2 = designed_alone({"--flow", "1000", "--max-friction", "0.2"});
    // Equality is exact from here on: the system has to give the very number that size gives, not
    // a near one.
    EXPECT_EQ(j["sections"][0]["duct"]["diameter"], riser["diameter"]);
    EXPECT_EQ(j["sections"][1]["duct"]["shape"], "rect");
    EXPECT_EQ(j["sections"][1]["duct"]["short_side"], f1["short_side"]);
    EXPECT_EQ(j["sections"][1]["duct"]["long_side"], f1["long_side"]);
    EXPECT_EQ(j["sections"][1]["friction_rate"], f1["friction"]);
    EXPECT_EQ(j["sections"][2]["duct"]["diameter"], f2["diameter"]);
    // Were these two diameters equal, the checks above could not tell a section sized with the
    // other's flow and friction limit from a right one.
    EXPECT_NE(f2["diameter"], riser["diameter"]);
    // Without a target, a row that needs one is refused.
    const process_result r = run_process(karvo_path, {"system", "--delimiter", ";"}, designed);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "karvo: line 3: section \"riser\": max_friction: needed to design its duct (give --max-friction, "
                     "the column, or a size)\n");
}

TEST(System, EveryFaultRefusesTheWholeFileNamingItsLine) {
    const std::string head = "section,from,flow,length,size,fittings\n";
    const struct { const char* name; std::string rows; const char* says; } cases[] = {
        {"empty", "", "karvo: standard input: no sections"},
        {"no section column", "", "karvo: standard input: the header has no section column"},
        {"a duplicate", "a,,100,1,10,\na,,100,1,10,\n", "line 3: section \"a\": the name is given twice (first on line 2)"},
        {"an unknown from", "a,,100,1,10,\nb,c,100,1,10,\n", "line 3: section \"b\": from: no section is named \"c\""},
        {"itself", "a,a,100,1,10,\n", "line 2: section \"a\": leaves from itself"},
        {"a loop", "m,,100,1,10,\na,b,100,1,10,\nb,a,100,1,10,\n", "line 3: section \"a\": is in a loop: \"a\" > \"b\" > \"a\""},
        {"an outlet without a flow", "a,,,1,10,\n", "line 2: section \"a\": is an outlet without a flow"},
        {"a flow of 0", "a,,0,1,10,\n", "line 2: section \"a\": has a flow that is not above 0"},
        {"a flow not a number", "a,,lots,1,10,\n", "line 2: section \"a\": flow: \"lots\" is not a number"},
        {"an unknown unit", "a,,100,1,10furlongs,\n", "line 2: section \"a\": size: unknown unit \"furlongs\" (in, mm)"},
        {"an unknown fitting", "a,,100,1,10,damper\n", "fittings: \"damper\": unknown fitting \"damper\""},
        {"an unknown key", "a,,100,1,10,elbow:radius=2\n", "fittings: \"elbow:radius=2\": unknown key \"radius\" (angle, r)"},
        {"a bad count", "a,,100,1,10,elbow*100\n", "the count \"*100\" is not a whole number from 1 to 99"},
        {"a counted exit", "a,,100,1,10,exit*2\n", "exit is one at one place: it cannot be counted"},
        {"an angle out of range", "a,,100,1,10,miter:angle=200\n", "angle: 200 is out of range: 0 \u2264 angle \u2264 180"},
        {"an exit before others", "a,,100,1,10,exit\nb,a,100,1,10,\n", "line 2: section \"a\": has an exit, but other sections leave from it"},
        {"a transition at the fan", "a,,100,1,10,transition\n", "line 2: section \"a\": has a transition, but leaves the fan"},
        {"a tee at the fan", "a,,100,1,10,tee-run\n", "line 2: section \"a\": has a tee, but leaves the fan"},
        {"a run alone", "m,,,1,10,\na,m,100,1,10,tee-run\n", "line 3: section \"a\": has a tee run, but no other section"},
        {"a branch with a transition", "m,,,1,10,\na,m,100,1,10,tee-branch;transition\n", "has a transition and a tee branch"},
        {"two sides round", "a,,100,1,10x20,\n", ""},  // a rectangle when no shape is given: sized
        {"the first line at fault", "a,,1,1,10x,\nb,zz,100,1,10,\n", "line 2: section \"a\": size: \"\" is not a number"},
        {"the first section at fault", "m,,,1,10,\na,m,0,1,10,\nb,m,100,1,10,transition;tee-branch\n", "line 3: section \"a\": has a flow"},
    };
    for (const auto& c : cases) {
        // Two cases are picked out by name because they cannot start with head: one needs no bytes
        // at all, the other a header without a section column. Renamed in the table alone, they
        // would send just head.
        const std::string input = std::string(c.name) == "empty" ? "" : std::string(c.name) == "no section column" ? "flow\n1\n" : head + c.rows;
        const process_result r = run_process(karvo_path, {"system"}, input);
        if (!*c.says) {
            EXPECT_EQ(r.status, 0) << c.name << ": " << r.err;
            continue;
        }
        EXPECT_EQ(r.status, 2) << c.name;
        // Sections that come before the faulty one must not be printed as partial results.
        EXPECT_EQ(r.out, "") << c.name;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << c.name << ": " << r.err;
        // One newline means one fault on one line, even where the input has several.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.name << ": " << r.err;
    }
    // Limits no standard duct meets, naming them.
    const process_result tight =
        run_process(karvo_path, {"system", "--max-friction", "0.1", "--max-height", "6"}, "section,flow\nbig,50000\n");
    // A 6 in round duct has about 0.196 sq ft, so 50,000 CFM would run at about 255,000 ft/min,
    // far beyond a friction rate of 0.1.
    EXPECT_EQ(tight.status, 2);
    EXPECT_EQ(tight.err, "karvo: line 2: section \"big\": no round duct meets the limits: the friction and height limits "
                         "cannot be met together\n");
    // The same row was accepted above as a rectangle; --shape stands in for the absent shape
    // column and makes its two sides a fault.
    const process_result round = run_process(karvo_path, {"system", "--shape", "round"}, head + "a,,100,1,10x20,\n");
    EXPECT_EQ(round.err, "karvo: line 2: section \"a\": size: \"10x20\" has two sides, but the shape is round\n");
    // head has no rows, so the message has to come from the option and not from a section.
    const process_result option = run_process(karvo_path, {"system", "--max-velocity", "99999"}, head);
    EXPECT_EQ(option.status, 2);
    EXPECT_NE(option.err.find("--max-velocity: 99999 is out of range"), std::string::npos) << option.err;
}

TEST(System, TheOutputFileIsReplacedOnlyByAWholeSizedSystem) {
    temp_dir dir;
    const std::string in = dir.path + "/supply.csv", out = dir.path + "/sized.csv";
    write_file(in, supply);
    // Known text goes in first, so that a refused run which emptied or rewrote the file would
    // show.
    write_file(out, "the old results\n");
    const process_result refused = run_process(karvo_path, {"system", in, "-o", out, "--max-friction", "x"});
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(file_text(out), "the old results\n");
    // The run before failed on an option; this one fails on the table itself, in its last row,
    // after five sound ones.
    write_file(in + ".bad", supply + "b4,nowhere,100,1,10in,,,\n");
    EXPECT_EQ(run_process(karvo_path, {"system", in + ".bad", "-o", out}).status, 2);
    EXPECT_EQ(file_text(out), "the old results\n");
    const process_result sized = run_process(karvo_path, {"system", in, "-o", out, "--format", "csv"});
    EXPECT_EQ(sized.status, 0) << sized.err;
    EXPECT_EQ(sized.out, "");
    // The file has to hold exactly what the same command prints without -o.
    EXPECT_EQ(file_text(out), run_process(karvo_path, {"system", in, "--format", "csv"}).out);
    // The drawing beside the table, each whole.
    const std::string svg = dir.path + "/system.svg";
    EXPECT_EQ(run_process(karvo_path, {"system", in + ".bad", "--svg", svg}).status, 2);
    EXPECT_EQ(file_text(svg), "");
    const process_result drawn = run_process(karvo_path, {"system", in, "--svg", svg});
    EXPECT_EQ(drawn.status, 0) << drawn.err;
    // --svg with a path leaves the printed table as it was, while "--svg -" below prints the
    // drawing in the table's place.
    EXPECT_EQ(drawn.out, run_process(karvo_path, {"system", in}).out);
    EXPECT_EQ(file_text(svg), run_process(karvo_path, {"system", in, "--svg", "-"}).out);
    // Two empty texts would also have compared equal above; this shows that the drawing has
    // content, down to the last section.
    EXPECT_NE(file_text(svg).find("data-section=\"b3\""), std::string::npos);
    // The whole list is compared, in order, so a temporary file left behind by a run above would
    // fail here.
    EXPECT_EQ(folder_entries(dir.path),
              (std::vector<std::string>{"sized.csv", "supply.csv", "supply.csv.bad", "system.svg"}));
    const process_result missing = run_process(karvo_path, {"system", dir.path + "/none.csv"});
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("cannot read " + dir.path + "/none.csv: No such file or directory"), std::string::npos);
}
