// karvo size through its real streams, held against the headless screen
// given the same values as keys.
#include "calc_harness.hpp"
#include "cli/design.hpp"
#include "cli/report.hpp"
#include "karvo/rules.hpp"
#include "karvo/version.hpp"
#include "files.hpp"
#include "process_run.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

namespace {
// KARVO_PATH is a macro set outside this code. It names the program that is run as a child, while
// the screen it is compared with runs inside the test.
const std::string karvo_path = KARVO_PATH;



std::vector<std::string> args(std::initializer_list<const char*> a) { return {a.begin(), a.end()}; }

// The panel's rows as the screen shows them, columns 52 to 65, down to its
// bottom edge.
std::vector<std::string> panel_rows() {
    // Reads the screen as it stands, so it must be called after a run and before the next one.
    // Rows 6 to 23 give at most 18 lines, fewer if 0xDC in column 52 marks the bottom edge
    // earlier. Mind the order: cell takes the column first, text takes the row first.
    std::vector<std::string> rows;
    for (int row = 6; row <= 23 && calc_run::cell(52, row).ch != 0xDC; ++row) rows.push_back(calc_run::text(row, 52, 65));
    return rows;
}

// One duct asked for in two ways, by keys on the screen and by options. size_args holds neither
// the subcommand nor a format, because size() adds both.
struct screen_case {
    const char* name;
    keys_script keys;
    std::vector<std::string> size_args;
};

std::vector<screen_case> screen_cases() {
    using K = keys_script;
    // The cells run flow, diameter, velocity, friction, and Enter leaves the cursor where it is,
    // so three downs from flow reach friction. Cells that no key touches keep the start-up 1000
    // and 0.1, which the options must spell out. The 5094 case gives its options in reverse, and
    // "Lined" has a capital, so neither order nor case may matter there.
    return {
        {"start-up", K{}, args({"--flow", "1000", "--friction", "0.1"})},
        {"5000 at 0.6", K{}.text("5000").key(kw::enter).key(kw::down).key(kw::down).key(kw::down).text("0.6").key(kw::enter),
         args({"--flow", "5000", "--friction", "0.6"})},
        {"5094 then 1.371",
         K{}.text("5094").key(kw::enter).key(kw::down).key(kw::down).key(kw::down).text("1.371").key(kw::enter),
         args({"--friction", "1.371", "--flow", "5094"})},
        {"velocity", K{kw::down, kw::down}.text("1500").key(kw::enter), args({"--flow", "1000", "--velocity", "1500"})},
        {"diameter", K{}.text("2000").key(kw::enter).key(kw::down).text("16").key(kw::enter),
         args({"--flow", "2000", "--diameter", "16"})},
        {"length", K{kw::end}.text("250").key(kw::enter), args({"--flow", "1000", "--friction", "0.1", "--length", "250"})},
        {"pvc", K{kw::alt_p}, args({"--flow", "1000", "--friction", "0.1", "--material", "pvc"})},
        {"galvanized", K{kw::alt_s}, args({"--flow", "1000", "--friction", "0.1", "--material", "galvanized"})},
        {"lined", K{kw::alt_l}, args({"--flow", "1000", "--friction", "0.1", "--material", "Lined"})},
        {"flex", K{kw::alt_f}, args({"--flow", "1000", "--friction", "0.1", "--material", "flex"})},
        {"default", K{kw::alt_d}, args({"--flow", "1000", "--friction", "0.1", "--material", "default"})},
        {"typed roughness", K{kw::alt_e}.text("0.002").key(kw::enter),
         args({"--flow", "1000", "--friction", "0.1", "--roughness", "0.002"})},
    };
}

// Works on its own copy of the arguments, putting the subcommand first and the format last, so one
// list serves for several formats.
process_result size(std::vector<std::string> a, const char* format) {
    a.insert(a.begin(), "size");
    a.push_back("--format");
    a.push_back(format);
    return run_process(karvo_path, a);
}
}  // namespace

// Each case on the headless screen and through karvo size: the JSON holds
// the screen's duct to the last bit, and the text shows its cells and its
// panel as the screen does.
TEST(Size, HoldsTheScreensDuct) {
    for (const screen_case& c : screen_cases()) {
        calc_run screen;
        screen.run(c.keys);
        // The rows are copied now, since both later comparisons, with the JSON and with the text,
        // need them.
        const std::vector<std::string> panel = panel_rows();

        process_result r = size(c.size_args, "json");
        ASSERT_EQ(r.status, 0) << c.name << r.err;
        EXPECT_EQ(r.err, "") << c.name;
        const nlohmann::json j = nlohmann::json::parse(r.out);
        const char* names[6] = {"flow", "diameter", "velocity", "friction", "length", "pressure_drop"};
        // The names stand in the order of the screen's parm array. The doubles are compared for
        // equality with no tolerance, so the JSON has to write enough digits to give the same
        // value back.
        for (int i = 0; i < 6; ++i) EXPECT_EQ(j[names[i]].get<double>(), screen.st.parm[i]) << c.name << " " << names[i];
        EXPECT_EQ(j["roughness"].get<double>(), screen.st.epsi) << c.name;
        EXPECT_EQ(j["schema"], "karvo-size/1");
        EXPECT_EQ(j["units"]["friction"], "in. of water per 100 ft");
        // The loop below indexes the JSON by the panel's rows, so the counts must agree before it
        // starts.
        ASSERT_EQ(j["rectangles"]["rows"].size(), panel.size()) << c.name;
        for (std::size_t i = 0; i < panel.size(); ++i) {
            const auto& row = j["rectangles"]["rows"][i];
            char shown[32];
            // The format gives 9 characters for sides of up to three digits, 3 + 3 + 3: 12 and 13
            // become " 12 x 13 ". That is the part of the panel row cut out for the comparison.
            std::snprintf(shown, sizeof shown, "%3d x %-3d", row["short"].get<int>(), row["long"].get<int>());
            EXPECT_EQ(panel[i].substr(0, 9), shown) << c.name << " row " << i;
        }

        r = size(c.size_args, "text");
        ASSERT_EQ(r.status, 0) << c.name << r.err;
        const std::vector<std::string> lines = lines_of(r.out);
        // Twelve lines come before the panel: the first six are the cells, and the rectangles
        // start at index 12.
        ASSERT_EQ(lines.size(), 12 + panel.size()) << c.name << "\n" << r.out;
        for (int cell = 1; cell <= 6; ++cell)
            EXPECT_EQ(trim(lines[static_cast<std::size_t>(cell - 1)].substr(15, 9)), trim(calc_run::text(cell + 5, 22, 29)))
                << c.name << " cell " << cell;
        // The text indents each rectangle by two characters. After them the row must equal the
        // panel's, spaces included.
        for (std::size_t i = 0; i < panel.size(); ++i) EXPECT_EQ(lines[12 + i].substr(2), panel[i]) << c.name;
    }
}

TEST(Size, NextSizeUpAndItsDuct) {
    process_result r = size(args({"--flow", "1000", "--friction", "0.1"}), "json");
    const nlohmann::json j = nlohmann::json::parse(r.out);
    // The exact diameter is about 13.906 in, so the next whole inch is 14.
    EXPECT_EQ(j["next_size"]["diameter"], 14.0);
    // The area in square feet is pi d² / 4 / 144, hence the 576, and the velocity comes to about
    // 935.4. Pi is cut to 3.14159265 on purpose: EXPECT_DOUBLE_EQ allows only a few last-place
    // steps, and more digits of pi would miss it.
    EXPECT_DOUBLE_EQ(j["next_size"]["velocity"].get<double>(), 1000 / (3.14159265 * 14 * 14 / 576));
    EXPECT_NEAR(j["next_size"]["friction"].get<double>(), 0.0967, 5e-5);
    // Past 20 in the steps are even inches.
    r = size(args({"--flow", "5000", "--velocity", "1200"}), "json");
    // 5000 / 1200 is 4.167 sq ft, which makes a diameter of about 27.6 in, and the next size is
    // 28.
    EXPECT_EQ(nlohmann::json::parse(r.out)["next_size"]["diameter"], 28.0);
}

TEST(Size, CsvIsAHeaderAndOneRowOfBatchsFields) {
    process_result r = size(args({"--flow", "1000", "--friction", "0.1"}), "csv");
    ASSERT_EQ(r.status, 0);
    const std::vector<std::string> lines = lines_of(r.out);
    ASSERT_EQ(lines.size(), 2u);
    // The 32 characters end inside velocity_fpm, so this fixes the first columns and their units
    // but not the whole header.
    EXPECT_EQ(lines[0].substr(0, 32), "flow_cfm,diameter_in,velocity_fp");
    // The diameter has all its digits, unlike the 13.9 of the text form.
    EXPECT_EQ(lines[1].substr(0, 24), "1000,13.906452872192926,");
    // These are the roughness, the material's name and the next size up. With no material option
    // the name is default.
    EXPECT_NE(lines[1].find(",0.00075,default,14,"), std::string::npos) << lines[1];
    // The rectangles share one field, parted by spaces, so their number does not change the count
    // of columns.
    EXPECT_NE(lines[1].find("12x13 11x15 10x16"), std::string::npos) << lines[1];
}

TEST(Size, RefusalsSayWhyOnStderrWithStatusTwo) {
    // The cases cover values outside a range, text that is not a number, options missing,
    // repeated, excluding each other or unknown, and names not on a list. 1e999 is too large for a
    // double and is told as not a number, not as out of range.
    const struct { std::vector<std::string> a; const char* says; } cases[] = {
        {args({"--flow", "20", "--friction", "0.1"}), "karvo: --flow: 20 is out of range: 50 \u2264 CFM \u2264 200,000\n"},
        {args({"--flow", "1000", "--diameter", "3"}), "karvo: --diameter: 3 is out of range: 4 \u2264 Diameter \u2264 120\n"},
        {args({"--flow", "1000", "--velocity", "20000"}), "300 \u2264 Velocity \u2264 10000"},
        {args({"--flow", "1000", "--friction", "11"}), "0.01 \u2264 Friction \u2264 10.0"},
        {args({"--flow", "1000", "--friction", "0.1", "--length", "-1"}), "0 \u2264 Duct Length \u2264 50000"},
        {args({"--flow", "1000", "--friction", "0.1", "--roughness", "0.2"}), "--roughness: 0.2 ft is out of range: 0.00005 to 0.05 ft"},
        {args({"--flow", "1000", "--friction", "0.1", "--material", "steel"}), "\"steel\" is not one of pvc"},
        {args({"--flow", "abc", "--friction", "0.1"}), "karvo: --flow: \"abc\" is not a number\n"},
        {args({"--flow", "1e999", "--friction", "0.1"}), "is not a number"},
        {args({"--flow", "1000"}), "give one of --friction, --diameter, --velocity"},
        {args({"--friction", "0.1"}), "--flow is required"},
        {args({"--flow", "1", "--flow", "2", "--friction", "0.1"}), "--flow"},
        {args({"--flow", "1000", "--friction", "0.1", "--diameter", "12"}), "--friction excludes --diameter"},
        {args({"--flow", "1000", "--friction", "0.1", "--material", "pvc", "--roughness", "0.001"}), "excludes"},
        {args({"--flow", "1000", "--friction", "0.1", "--colour", "red"}), "--colour"},
        {args({"--flow", "1000", "--friction", "0.1", "--format", "xml"}), "xml"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> a = c.a;
        a.insert(a.begin(), "size");
        process_result r = run_process(karvo_path, a);
        EXPECT_EQ(r.status, 2) << c.says;
        EXPECT_EQ(r.out, "") << c.says;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        // Whatever the reason, the message starts with the program's name and, by the next check,
        // is a single line. That holds for errors in the options as well as for errors in the
        // values.
        EXPECT_EQ(r.err.rfind("karvo: ", 0), 0u) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
}

TEST(Size, ARoughnessOutsideTheUsualRangeIsTakenWithAWarning) {
    // The warning states the range as it acts: up to 0.015 ft no word.
    const struct { const char* units; const char* e; const char* warned; } cases[] = {
        {"ip", "0.012", ""},
        {"ip", "0.015", ""},
        {"ip", "0.0151", "karvo: warning: roughness: 0.0151 ft taken, outside the usual 0.0001 to 0.015 ft\n"},
        {"ip", "0.03", "karvo: warning: roughness: 0.03 ft taken, outside the usual 0.0001 to 0.015 ft\n"},
        {"ip", "0.00008", "karvo: warning: roughness: 0.00008 ft taken, outside the usual 0.0001 to 0.015 ft\n"},
        {"si", "4.5", ""},
        {"si", "6", "karvo: warning: roughness: 6 mm taken, outside the usual 0.03 to 4.5 mm\n"},
    };
    for (const auto& c : cases) {
        process_result r = run_process(karvo_path, {"size", "--units", c.units, "--flow", "1000", "--friction", "1",
                                               "--roughness", c.e, "--format", "json"});
        EXPECT_EQ(r.status, 0) << c.e;
        // The roughness comes back in the unit it was given in, so the SI case must return 6 and
        // not a value in feet.
        EXPECT_EQ(nlohmann::json::parse(r.out)["roughness"], std::stod(c.e));
        // An empty text in the table demands an empty standard error, so a warning given too early
        // fails as well.
        EXPECT_EQ(r.err, c.warned) << c.e;
    }
}

TEST(Size, AFlowThatIsNotTurbulentIsSizedWithAWarning) {
    // 50 CFM in a 120 in duct: v = 0.6366 ft/min, Re = 8.56 d v = 8.56 x 120 x 0.6366 = 653.9.
    process_result r = size(args({"--flow", "50", "--diameter", "120"}), "text");
    EXPECT_EQ(r.status, 0);
    // The number is cut and not rounded: 653.9 is shown as 653.
    EXPECT_EQ(r.err, "karvo: warning: the flow is not turbulent (Reynolds number 653, below 4000): the friction "
                     "relations do not hold\n");
    EXPECT_EQ(size(args({"--flow", "1000", "--friction", "0.1"}), "text").err, "");
    r = run_process(karvo_path, {"batch"}, "flow,diameter\n50,120\n1000,14\n");
    // A warning does not count as a failed row, so the batch ends with 0.
    EXPECT_EQ(r.status, 0) << r.err;
    std::istringstream lines(r.out);
    std::string header, laminar, turbulent;
    std::getline(lines, header);
    std::getline(lines, laminar);
    std::getline(lines, turbulent);
    EXPECT_EQ(header.substr(header.size() - 14), ",error,warning");
    // The message contains a comma, so the CSV puts it in quotes. The two commas before it enclose
    // the empty error field.
    EXPECT_NE(laminar.find(",,\"the flow is not turbulent (Reynolds number 653,"), std::string::npos) << laminar;
    // The second duct is turbulent, so its row ends with both error and warning empty.
    EXPECT_EQ(turbulent.substr(turbulent.size() - 2), ",,");
    EXPECT_NE(r.err.find("karvo: warning: line 2: the flow is not turbulent"), std::string::npos) << r.err;
}

TEST(Size, HelpVersionAndSubcommands) {
    for (const char* a : {"--help", "-h"}) {
        process_result r = run_process(karvo_path, {a});
        EXPECT_EQ(r.status, 0);
        EXPECT_NE(r.out.find("Exit statuses"), std::string::npos);
    }
    process_result r = run_process(karvo_path, {"size", "--help"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("karvo-size/1"), std::string::npos);
    r = run_process(karvo_path, {"batch", "--help"});
    EXPECT_NE(r.out.find("jsonl"), std::string::npos);
    // The empty string stands for no subcommand. It is not passed on, as an empty argument would
    // be something else than none.
    for (const char* sub : {"", "size", "batch"}) {
        std::vector<std::string> a;
        if (*sub) a.push_back(sub);
        a.push_back("--version");
        r = run_process(karvo_path, a);
        EXPECT_EQ(r.status, 0);
        // The version is written out here, so it has to be changed along with the library's. The
        // man page test compares with the library's constant instead.
        EXPECT_EQ(r.out, "karvo 1.2.0\n") << sub;
    }
    r = run_process(karvo_path, {"sise"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err.rfind("karvo: unknown subcommand sise", 0), 0u) << r.err;
}

TEST(Size, TheDecimalPointIsAPointInAnyLocale) {
    // grep wants a whole line and ignores case. The locale must be installed: without it the
    // program would stay with the decimal point anyway, and the checks below would prove nothing.
    ASSERT_EQ(std::system("locale -a | grep -qix de_DE.utf8"), 0) << "bash tools/deps.sh generates the de_DE.UTF-8 locale";
    const std::vector<std::pair<std::string, std::string>> comma_locale = {{"LC_ALL", "de_DE.UTF-8"}};
    process_result r = run_process(karvo_path, {"size", "--flow", "1000", "--friction", "0.1", "--format", "csv"}, "",
                                   comma_locale);
    EXPECT_EQ(r.status, 0);
    // A comma as the decimal sign would also split the number into two CSV fields.
    EXPECT_NE(r.out.find("\n1000,13.906452872192926,948.0688434835416,0.1,"), std::string::npos) << r.out;
    r = run_process(karvo_path, {"size", "--flow", "1000", "--friction", "0.1"}, "", comma_locale);
    EXPECT_NE(r.out.find("Diameter            13.9 in"), std::string::npos) << r.out;
    // The input follows the same rule: 0,1 is refused although this locale writes one tenth that
    // way.
    r = run_process(karvo_path, {"size", "--flow", "1000", "--friction", "0,1"}, "", comma_locale);
    EXPECT_EQ(r.status, 2);
}

// The help and the man page name every field the programs write, and the
// man page's materials are the library's.
TEST(Size, TheHelpAndTheManPageNameEveryField) {
    std::ifstream in(std::string(KARVO_SOURCE_DIR) + "/man/karvo.1");
    std::stringstream page;
    page << in.rdbuf();
    // The page as text: groff's escaped hyphens as hyphens.
    std::string man;
    // Only the backslash is skipped. The hyphen after it is added on the next turn, so "\-\-flow"
    // becomes "--flow".
    for (std::size_t i = 0; i < page.str().size(); ++i) {
        if (page.str().compare(i, 2, "\\-") == 0) continue;
        man += page.str()[i];
    }
    const std::string help = run_process(karvo_path, {"size", "--help"}).out;
    std::vector<std::string> names;
    // The field names carry their units, so each unit mode has names of its own, and all of them
    // go into one list.
    for (karvo::duct_units u : {karvo::duct_units::ip, karvo::duct_units::si, karvo::duct_units::si_m3h}) {
        for (const std::string& f : csv_result_fields(u)) names.push_back(f);
        for (const std::string& f : design_csv_fields(u)) names.push_back(f);
    }
    for (const std::string& f : names) EXPECT_NE(man.find(f), std::string::npos) << "the man page lacks " << f;
    // The man page is searched for the names of all three unit modes, the help only for the
    // inch-pound ones.
    for (const std::string& f : csv_result_fields(karvo::duct_units::ip)) EXPECT_NE(help.find(f), std::string::npos) << f;
    for (const std::string& f : design_csv_fields(karvo::duct_units::ip)) EXPECT_NE(help.find(f), std::string::npos) << f;
    for (const char* key : {"\"friction_factor\"", "\"air\"", "\"design\"", "\"warning\"", "\"deciding_limits\"",
                            "\"next_smaller\"", "\"pressure_drop\""})
        EXPECT_NE(man.find(key), std::string::npos) << "the man page lacks " << key;
    // The page's version is the program's.
    EXPECT_NE(man.find("\"KARVO " + std::string(karvo::duct_version_short) + "\""), std::string::npos);
    EXPECT_EQ(run_process(karvo_path, {"--version"}).out, "karvo " + std::string(karvo::duct_version) + "\n");
    // The page's ranges are the screen's.
    const std::size_t ranges = man.find(".SH RANGES");
    ASSERT_NE(ranges, std::string::npos);
    // The section is cut at the first .TE, which ends a table, so a matching number elsewhere on
    // the page does not count.
    const std::string range_table = man.substr(ranges, man.find(".TE", ranges) - ranges);
    for (int cell = karvo::cell_flow; cell <= karvo::cell_length; ++cell) {
        const karvo::duct_entry_range& r = duct_cell_range(cell);
        std::ostringstream span;
        // Numbers are written in the stream's default form, without thousands separators, and the
        // page has to use the same form: 200000 and not 200,000.
        span << r.lowest << " to " << r.highest;
        // The tab and the space around the range keep it from matching inside a longer number.
        EXPECT_NE(range_table.find("\t" + span.str() + " "), std::string::npos) << span.str();
    }
    const std::size_t materials = man.find(".SH MATERIALS");
    ASSERT_NE(materials, std::string::npos);
    const std::string table = man.substr(materials, man.find(".TE", materials) - materials);
    for (const karvo::duct_wall_material& m : karvo::duct_materials) {
        std::ostringstream feet;
        // The roughness is looked up with its unit and after a tab, so it must stand at the start
        // of a table column.
        feet << m.epsi << " feet";
        EXPECT_NE(table.find("\t" + feet.str()), std::string::npos) << m.id;
        std::ostringstream shown;
        // The help lists each material as its id and roughness with one space between. A material
        // added to the library must therefore go into both texts.
        shown << m.id << " " << m.epsi;
        EXPECT_NE(help.find(shown.str()), std::string::npos) << m.id;
    }
}
