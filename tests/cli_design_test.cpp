// karvo size --max-friction and design rows of karvo batch, through the
// real streams.
#include "karvo/design.hpp"
#include "process_run.hpp"
#include "size_json.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sstream>

namespace {
// KARVO_PATH is a macro set outside this code. The tests start that program as a separate process,
// so they see what a shell would see: exit status, standard output and standard error.
const std::string karvo_path = KARVO_PATH;

// Callers leave out the size subcommand and the format, which the direct run_process calls below
// have to spell out themselves.
nlohmann::json design_json(std::vector<std::string> a) { return size_json(karvo_path, std::move(a)); }
}  // namespace

// The shapes share one flow of 1000 and one friction limit of 0.1 where they can, so a changed
// size comes from the shape or from the added limit. j and r are reused throughout: a check
// belongs to the nearest run above it.
TEST(DesignSize, EachShapeAndWhatDecided) {
    nlohmann::json j = design_json({"--flow", "1000", "--max-friction", "0.1"});
    EXPECT_EQ(j["schema"], "karvo-design/1");
    EXPECT_EQ(j["shape"], "round");
    // 14 in gives a friction of about 0.0967, just under the limit of 0.1. One size down, 13 in,
    // goes over it, which is why friction is named as deciding.
    EXPECT_EQ(j["duct"]["diameter"], 14.0);
    EXPECT_EQ(j["decided_by"], "friction");
    EXPECT_EQ(j["next_smaller"]["diameter"], 13.0);
    EXPECT_EQ(j["next_smaller"]["breaks"], "friction");

    j = design_json({"--flow", "1000", "--max-friction", "0.1", "--shape", "rect", "--max-height", "8"});
    EXPECT_EQ(j["duct"]["short_side"], 8.0);
    EXPECT_EQ(j["duct"]["long_side"], 22.0);
    // Both set it: without the height limit 11 x 15 in, without the friction limit 8 x 20 in.
    EXPECT_EQ(j["decided_by"], "friction");
    // JSON arrays compare in order, so friction must come first. The single decided_by above holds
    // the first name of this list.
    EXPECT_EQ(j["deciding_limits"], nlohmann::json::parse(R"(["friction", "height"])"));
    // 8 x 22 and 11 x 16 both make 176 sq in, so this neighbour is not smaller by area. It is
    // turned down because its 11 in side breaks the height limit of 8.
    EXPECT_EQ(j["next_smaller"]["same_area"], true);  // 11 x 16 in, the squarer of the same area
    // 176 sq in over 144 is 1.2222 sq ft, so the velocity is 818.2 ft/min. Taking the area of the
    // equivalent round duct instead would give another figure.
    EXPECT_NEAR(j["duct"]["velocity"].get<double>(), 1000 / (8 * 22 / 144.0), 1e-9);  // its own area

    // The velocity limit now asks for more area than friction does. A flat oval of 9 x 22 in has
    // 63.6 + 117 = 180.6 sq in, or 1.254 sq ft, which gives about 797 ft/min, just under 800.
    j = design_json({"--flow", "1000", "--max-friction", "0.1", "--max-velocity", "800", "--shape", "oval"});
    EXPECT_EQ(j["duct"]["minor_axis"], 9.0);
    EXPECT_EQ(j["duct"]["major_axis"], 22.0);
    EXPECT_EQ(j["decided_by"], "velocity");
    // The library function takes the minor axis first. The tolerance of 1e-12 means that the JSON
    // must carry the diameter unrounded.
    EXPECT_NEAR(j["duct"]["equivalent_diameter"].get<double>(), duct_oval_equivalent_diameter(9, 22), 1e-12);

    process_result r = run_process(karvo_path, {"size", "--flow", "1000", "--max-friction", "0.1", "--shape", "rect",
                                           "--aspect-max", "1.2"});
    // The 37 characters stop one letter short of the end of "rectangular", so whatever follows on
    // that line is left open.
    EXPECT_EQ(r.out.substr(0, 37), "Duct            12 x 14 in rectangula");
    // 14 / 12 is 1.17 and passes the aspect limit of 1.2, while 15 / 11 is 1.36 and does not.
    // Friction is named as well, since it is what rules out ducts smaller still.
    EXPECT_NE(r.out.find("Decided by      friction and aspect: the next smaller, 11 x 15 in rectangular, breaks the "
                         "aspect limit"),
              std::string::npos) << r.out;
    r = run_process(karvo_path, {"size", "--flow", "1000", "--max-friction", "0.1", "--shape", "rect", "--max-height", "8"});
    // This is the 8 x 22 in case from above as text. A neighbour of equal area is worded as "the
    // squarer", not as "the next smaller".
    EXPECT_NE(r.out.find("Decided by      friction and height: the squarer 11 x 16 in rectangular of the same area "
                         "breaks the height limit"),
              std::string::npos) << r.out;
    // The case that named the aspect alone, though the velocity set the size.
    r = run_process(karvo_path, {"size", "--flow", "2621", "--max-friction", "0.256", "--shape", "oval", "--material", "pvc",
                            "--max-velocity", "989"});
    // The match ends at the colon, so only the two deciding limits are fixed here, not the
    // neighbour that follows them.
    EXPECT_NE(r.out.find("Decided by      velocity and aspect: "), std::string::npos) << r.out;
    // A round duct's height is its diameter.
    j = design_json({"--flow", "3000", "--max-friction", "0.1", "--max-height", "30"});
    // 22 in stays below the 30 in allowed, so the height limit is accepted for a round duct and
    // leaves the size to friction.
    EXPECT_EQ(j["duct"]["diameter"], 22.0);
    r = run_process(karvo_path, {"size", "--flow", "3000", "--max-friction", "0.1", "--max-height", "10"});
    // Friction needs the 22 in found above, and a height of 10 rules it out. With no duct left,
    // the run is refused with status 2.
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "karvo: no round duct meets the limits: the friction and height limits cannot be met together\n");
    // A flat oval's axes differ: never 14 x 14 in.
    j = design_json({"--flow", "1000", "--max-friction", "0.1", "--shape", "oval"});
    EXPECT_LT(j["duct"]["minor_axis"].get<double>(), j["duct"]["major_axis"].get<double>());
    // A length gives the pressure drop over it; the air and the model are recorded.
    j = design_json({"--flow", "1000", "--max-friction", "0.1", "--length", "50", "--altitude", "5000",
                     "--friction-model", "colebrook"});
    EXPECT_EQ(j["length"], 50.0);
    // Friction is a rate per 100 ft, so a length of 50 ft takes half of it.
    EXPECT_DOUBLE_EQ(j["pressure_drop"].get<double>(), j["duct"]["friction"].get<double>() * 0.5);
    EXPECT_EQ(j["friction_model"], "colebrook");
    EXPECT_EQ(j["air"]["altitude"], 5000.0);
    EXPECT_EQ(j["units"]["pressure_drop"], "in. of water");
    r = run_process(karvo_path, {"size", "--flow", "1000", "--max-friction", "0.1", "--format", "csv"});
    // The whole output is compared, header and line ends included. A round duct repeats its
    // diameter as side a, side b and equivalent diameter, and the last field is empty because no
    // --length was given.
    EXPECT_EQ(r.out, "design_shape,design_side_a_in,design_side_b_in,design_equivalent_diameter_in,"
                     "design_friction_inwg_per_100ft,design_velocity_fpm,design_decided_by,smaller_side_a_in,"
                     "smaller_side_b_in,smaller_breaks,design_pressure_drop_inwg\n"
                     "round,14,14,14,0.0967058706367645,935.4412992416701,friction,13,13,friction,\n");
}

TEST(DesignSize, MetricAndRefusals) {
    nlohmann::json j = design_json({"--units", "si", "--flow", "500", "--max-friction", "1"});
    EXPECT_EQ(j["duct"]["diameter"], 355.0);
    EXPECT_EQ(j["units"]["sides"], "mm");
    j = design_json({"--units", "si", "--flow", "500", "--max-friction", "1", "--shape", "rect", "--max-height", "200"});
    EXPECT_EQ(j["duct"]["short_side"], 200.0);
    // Long sides go in steps of 50 mm. Such whole numbers are exact in a double, so the remainder
    // can be compared with zero directly.
    EXPECT_EQ(std::fmod(j["duct"]["long_side"].get<double>(), 50.0), 0.0);
    EXPECT_LE(j["duct"]["friction"].get<double>(), 1.0);

    // Each entry holds the arguments after size and a piece of the message they must bring. The
    // limits named are those that conflict: at height 8 and aspect 2.5 the long side can reach 8 x
    // 2.5 = 20 in, short of the 22 in that friction needs, so all three are listed.
    const struct { std::vector<std::string> a; const char* says; } refused[] = {
        {{"--flow", "20000", "--max-friction", "0.1", "--shape", "rect", "--max-height", "6"},
         "karvo: no rectangular duct meets the limits: the friction and height limits cannot be met together\n"},
        {{"--flow", "1000", "--max-friction", "0.1", "--shape", "rect", "--max-height", "8", "--aspect-max", "2.5"},
         "the friction, height and aspect limits cannot be met together"},
        {{"--flow", "1000", "--max-friction", "20"}, "karvo: --max-friction: 20 is out of range: 0.01 \u2264 Friction \u2264 10.0\n"},
        {{"--flow", "1000", "--max-friction", "0.1", "--friction", "0.1"}, "--friction excludes --max-friction"},
        {{"--flow", "1000", "--friction", "0.1", "--shape", "rect"}, "--shape is for design sizing: give --max-friction with it"},
        {{"--flow", "1000", "--max-friction", "0.1", "--aspect-max", "0.5"}, "--aspect-max: 0.5 is out of range: 1 \u2264 aspect \u2264 20"},
        {{"--flow", "1000", "--max-friction", "0.1", "--aspect-max", "1e308"}, "--aspect-max: 1e+308 is out of range"},
        {{"--flow", "1000", "--max-friction", "0.1", "--max-velocity", "100"},
         "karvo: --max-velocity: 100 is out of range: 300 \u2264 Velocity \u2264 10000\n"},
        {{"--units", "si", "--flow", "500", "--max-friction", "1", "--max-velocity", "60"}, "1.5 \u2264 Velocity \u2264 50"},
        {{"--flow", "1000", "--max-friction", "0.1", "--max-height", "2"}, "--max-height: 2 is out of range: 4 \u2264 Diameter"},
        {{"--units", "si", "--flow", "500", "--max-friction", "1", "--max-height", "4000"}, "--max-height: 4000 is out of range"},
        {{"--flow", "1000", "--max-friction", "0.1", "--shape", "square"}, "square"},
    };
    for (const auto& c : refused) {
        // The table is const, so the subcommand is put in front of a copy.
        std::vector<std::string> a = c.a;
        a.insert(a.begin(), "size");
        process_result r = run_process(karvo_path, a);
        EXPECT_EQ(r.status, 2) << c.says;
        // A refused run writes nothing on standard output, so a reader of it gets no partial
        // result.
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
}

// Row A is plain sizing, B and D are designs, C has limits that conflict, E gives both friction
// and max_friction, and F has an unknown shape. Good and bad rows alternate, so a failed row must
// not stop the ones after it.
TEST(DesignSize, BatchWithMixedRows) {
    process_result r = run_process(karvo_path, {"batch", "--format", "jsonl"},
                                   "tag,flow,friction,max_friction,max_velocity,shape,max_height,aspect_max\n"
                                   "A,1000,0.1,,,,,\nB,1000,,0.1,,rect,8,\nC,20000,,0.1,,rect,6,\n"
                                   "D,1000,,0.1,800,oval,,\nE,1000,0.1,0.1,,,,\nF,1000,,0.1,,triangle,,\n");
    // C, E and F fail while the others are sized. That gives 1, unlike the 2 of a run that is
    // refused outright.
    EXPECT_EQ(r.status, 1);
    std::vector<nlohmann::json> rows;
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);) rows.push_back(nlohmann::json::parse(line));
    // This has to be an ASSERT, because the checks below index the six rows.
    ASSERT_EQ(rows.size(), 6u);
    // operator[] on a JSON object that is not const adds a missing key as null, so this holds for
    // a design that is null and for one that is absent.
    EXPECT_TRUE(rows[0]["design"].is_null());
    EXPECT_EQ(rows[0]["result"]["flow"], 1000.0);
    EXPECT_TRUE(rows[1]["result"].is_null());
    EXPECT_EQ(rows[1]["design"]["duct"]["long_side"], 22.0);
    // The row's error is the bare reason, without the "karvo: " that the same refusal has on
    // standard error.
    EXPECT_EQ(rows[2]["error"], "no rectangular duct meets the limits: the friction and height limits cannot be met together");
    EXPECT_EQ(rows[3]["design"]["decided_by"], "velocity");
    // The message uses the column names. On the command line the same clash is told with the
    // option names, as in "--friction excludes --max-friction".
    EXPECT_EQ(rows[4]["error"], "give max_friction or one of friction, diameter, velocity, not both");
    EXPECT_EQ(rows[5]["error"], "shape: \"triangle\" is not one of round, rect, oval");

    // In CSV the design columns follow the sizing ones, before the error.
    r = run_process(karvo_path, {"batch"}, "flow,max_friction,shape\n1000,0.1,rect\n");
    EXPECT_EQ(r.status, 0) << r.err;
    std::istringstream csv(r.out);
    std::string header, row;
    std::getline(csv, header);
    std::getline(csv, row);
    EXPECT_NE(header.find(",rectangles,design_shape,design_side_a_in,"), std::string::npos) << header;
    // 55 is the length of the expected ending: 15 + 26 + 6 + 8 characters for the four names with
    // their commas.
    EXPECT_EQ(header.substr(header.size() - 55), ",smaller_breaks,design_pressure_drop_inwg,error,warning");
    // With neither height nor aspect limited, the design is 11 x 15 in, the same size that the
    // first test gives for the case without the height limit.
    EXPECT_NE(row.find(",rect,11,15,"), std::string::npos) << row;
    // A length column gives the design's pressure drop, as --length does.
    r = run_process(karvo_path, {"batch", "--format", "jsonl"}, "flow,max_friction,length\n1000,0.1,50\n");
    // One data row makes one line of JSON, so the whole output can be parsed as a single document.
    const nlohmann::json designed = nlohmann::json::parse(r.out)["design"];
    EXPECT_EQ(designed["length"], 50.0);
    // The design object of a batch row must equal the complete document that karvo size writes for
    // the same values. A field added to only one of the two breaks this.
    EXPECT_EQ(designed, design_json({"--flow", "1000", "--max-friction", "0.1", "--length", "50"}));
    // A schedule without design columns is written as before.
    r = run_process(karvo_path, {"batch"}, "flow,friction\n1000,0.1\n");
    EXPECT_EQ(r.out.find("design_"), std::string::npos);
}
