/*
 * Builds the long help texts shown for the program and its subcommands. Fixed prose sits in raw
 * string literals, and ranges, materials, CSV field names and several limits are read from the
 * tables and functions that define them, then folded to a line width by wrapped(). Those parts
 * follow a change in the tables by themselves. The prose, with its defaults, formulas, JSON
 * outlines and exit statuses, does not, and has to be edited along with the behaviour it
 * describes.
 */
#include "cli/help_text.hpp"

#include "cli/csv.hpp"
#include "cli/design.hpp"
#include "cli/numbers.hpp"
#include "cli/report.hpp"
#include "karvo/design.hpp"
#include "karvo/flex.hpp"
#include "cli/system_report.hpp"
#include "karvo/rules.hpp"
#include "system/system.hpp"

#include <iterator>
#include <vector>

// A raw string prints as it is laid out here, so the line breaks are made by hand and the newline
// right after the opening parenthesis is part of the text. The statuses above 128 are the usual
// 128 plus the signal's number: 130 for SIGINT (2), 141 for SIGPIPE (13), 143 for SIGTERM (15).
// They are not in cli_status, which holds 0 to 2.
const char* const karvo_help_footer = R"(
With no arguments, karvo is the full-screen calculator (see man karvo);
karvo --si runs it in metric units (L/s, mm, m/s, Pa/m, m, Pa), and
karvo --units si-m3h with the flow in m3/h. --air-temp (F; C in metric),
--altitude (ft; m) and --friction-model colebrook size for other air and
with the Colebrook-White factor, on the screen and in size, batch and
system.

Exit statuses: 0 done; 1 some rows of a batch refused; 2 a usage error, a
value out of range, an unreadable input or output that could not be
written; 130 ended by Ctrl-C (143 by a termination); 141 standard output
a pipe closed before the end (SIGPIPE), as for any Unix tool.
Options before the subcommand (--units, --si, --air-temp, --altitude,
--friction-model) mean what they mean after it.
Numbers are read and written with a decimal point, whatever the locale.
Run karvo size --help, karvo batch --help or karvo system --help for each
subcommand.)";

namespace {
// The separator goes before each name but the first, so an empty list gives an empty string. The
// blank after the comma is where wrapped() can break the line.
std::string joined(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
    return out;
}

// The screen's range text of a cell in a mode: "50 ≤ CFM ≤ 200,000".
std::string range(int cell, karvo::duct_units u) { return duct_cell_range(cell, u).text; }

std::string number(double v) { return shortest_text(v); }
}  // namespace

// Fills lines greedily, breaking at blanks; the indent counts towards the width. With width 10 and
// no indent, "alpha beta gamma" gives "alpha beta" (5 + 1 + 4 = 10, which still fits) and then
// "gamma". Lengths are in bytes, so a character such as ≤ counts as three and its line breaks
// early, not late. A newline inside text is not treated as a break.
std::string wrapped(const std::string& text, int width, const std::string& indent) {
    std::string out, line = indent;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find(' ', at);
        if (end == std::string::npos) end = text.size();
        const std::string word = text.substr(at, end - at);
        // After the last word this steps past the end of the text, which ends the loop.
        at = end + 1;
        // Two blanks in a row give an empty word; skipping it folds them into one.
        if (word.empty()) continue;
        // The first test lets a word longer than the width stand on a line of its own; without it,
        // a line of bare indent would be written before that word.
        if (line.size() > indent.size() && static_cast<int>(line.size() + 1 + word.size()) > width) {
            out += line + "\n";
            line = indent;
        }
        line += (line.size() > indent.size() ? " " : "") + word;
    }
    // The last line is still pending when the loop ends. The result ends in a newline even for
    // empty text, so callers can append the next block directly.
    return out + line + "\n";
}

// Lists the whole material table, so a new entry shows up in the help without an edit here. The
// table holds feet; the millimetres are converted by the same functions that the JSON output uses
// for roughness.
std::string materials_help() {
    std::string out;
    for (const karvo::duct_wall_material& m : karvo::duct_materials)
        out += (out.empty() ? "" : ", ") + std::string(m.id) + " " + number(m.epsi) + " ft (" +
               number(output_value(duct_roughness_from_ft(m.epsi, karvo::duct_units::si), karvo::duct_units::si)) + " mm)";
    return out;
}

std::string material_ids_help() {
    std::string out;
    const int n = static_cast<int>(std::size(karvo::duct_materials));
    // Testing for the first item before the last keeps a list of one free of " or ": one id gives
    // "a", two give "a or b", three give "a, b or c".
    for (int i = 0; i < n; ++i)
        out += std::string(i == 0 ? "" : i + 1 == n ? " or " : ", ") + karvo::duct_materials[i].id;
    return out;
}

// Only the range comes from the rules; the formula and the 0.9 mm are typed out and must be kept
// equal to what is computed. PCT goes in as a percent, not a fraction: 4 % at D = 10 in gives 1 +
// 0.58 x 4 x e^(-1.26), about 1.66.
std::string compression_help_text() {
    return "flex is the calculator's own, older value for flexible duct extended; flex-stretched is ASHRAE's (0.9 mm, "
           "Fundamentals 2021, Duct Design). --compression PCT (" + std::string(karvo::duct_compression_range.text) +
           ") multiplies the friction rate by the compressed flexible duct's correction factor, PDCF = 1 + 0.58 PCT "
           "e^(-0.126 D), D the diameter in inches (a non-round duct's equivalent diameter); sizing by a friction "
           "rate and design sizing find the duct whose corrected rate it is. The output names the factor "
           "(compression_factor in CSV, \"compression\": {\"percent\", \"factor\"} in JSON).";
}

std::string size_help_footer() {
    // The help shows inch-pound and metric values side by side, whatever units were asked for, so
    // both sets are fetched here.
    const karvo::duct_units ip = karvo::duct_units::ip, si = karvo::duct_units::si;
    const karvo::duct_roughness_range& e = duct_roughness_range_for(ip);
    const karvo::duct_roughness_range& e_mm = duct_roughness_range_for(si);
    std::string out = R"(
Give the flow and one of --friction, --diameter, --velocity, as on the
screen: a friction rate sizes the duct; a diameter or a velocity gives the
friction rate. Units: CFM, in. of water per 100 ft, in, ft/min, ft; with
--units si: L/s, Pa/m, mm, m/s, m (si-m3h: the flow in m3/h). A value may
carry its unit: --flow 500L/s, --flow 1800m3/h, --diameter 14in.
Ranges (as the screen's):
)";
    // Counts through the cell numbers from flow to length, so it relies on these being
    // consecutive, and the help lists the cells in that order.
    for (int cell = karvo::cell_flow; cell <= karvo::cell_length; ++cell)
        out += "  " + range(cell, ip) + "    metric: " + range(cell, si) + "\n";
    out += "Materials:\n" + wrapped(materials_help(), 76, "  ");
    out += wrapped(compression_help_text(), 74, "");
    // Two ranges are involved: the wider accepted one bounds what may be entered, and the narrower
    // one inside it bounds what is taken without a warning. Mixing them up would make the help
    // promise the wrong limits.
    out += wrapped("--roughness: " + number(e.accepted_lowest) + " to " + number(e.accepted_highest) + " ft (" +
                       number(e_mm.accepted_lowest) + " to " + number(e_mm.accepted_highest) + " mm); outside " +
                       number(e.lowest) + " to " + number(e.highest) + " ft (" + number(e_mm.lowest) + " to " +
                       number(e_mm.highest) + " mm) it is taken with a warning. A flow that is not turbulent " +
                       "(Reynolds number below " + number(karvo::duct_turbulent_reynolds) +
                       ") is sized with a warning: the friction relations do not hold there.",
                   74, "");
    out += R"(
Formats:
  text  aligned lines for people, values as the screen shows them
  csv   a header row and one row, the fields karvo batch writes:
)";
    // The list printed is the one that names the CSV columns, in inch-pound form; the metric names
    // are mentioned further down in the text.
    out += wrapped(joined(csv_result_fields(ip)), 76, "        ");
    out += "        (rectangles as \"12x13 11x14 ...\"; design sizing writes\n";
    // Closes the parenthesis opened on the line before the list. It is added before wrapping so
    // that it stays attached to the last field name.
    out += wrapped(joined(design_csv_fields(ip)) + ")", 76, "        ");
    // Starts without a newline because wrapped() has just ended its line; a newline here would put
    // a blank line between the csv and json formats. Only the aspect range is filled in from the
    // rules, while the default ratio of 4 is plain text.
    out += R"(  json  one object, schema "karvo-size/1" (docs/schema/karvo-size-1.json):
        {"schema": "karvo-size/1", "flow": CFM, "diameter": in,
         "velocity": ft/min, "friction": in. of water per 100 ft,
         "length": ft, "pressure_drop": in. of water, "roughness": ft,
         "material": a material's id or "custom",
         "next_size": {"diameter", "velocity", "friction"},
         "rectangles": {"fit": "listed"|"too_small"|"too_large",
                        "rows": [{"short": in, "long": in, "ratio"}]},
         "friction_factor": {"model", "altshul_tsal", "colebrook",
                             "other_model_deviation_percent"},
         "air": {"temperature", "altitude", "density"},
         "units": {quantity: unit}}
        Numbers are JSON numbers at full precision (the shortest text that
        reads back to the same double; metric values, converted from the
        inch-pound computation, to 15 significant digits). With --units
        the CSV fields carry the metric unit (flow_lps, diameter_mm, ...).

Design sizing: --max-friction F (with the flow, instead of --friction,
--diameter or --velocity) gives the smallest standard duct whose friction
rate is at most F: --shape round (the default; the size steps, or the EN
1506 diameters in metric), rect (the least area on the size steps, or a
50 mm step; ties to the squarer) or oval (flat oval, its major axis longer
than its minor, by the Heyt-Diaz equivalent diameter). --max-velocity V
caps the velocity (by the duct's own area), --max-height H the depth (a
round duct's diameter, the short side or minor axis), --aspect-max R the
long/short ratio (default 4). Their ranges: the friction and velocity
limits those of the cells, the height the diameter's, the aspect )" +
           std::string(duct_limit_range(karvo::duct_limit::aspect).text) + R"(.
--length L gives the pressure drop over L. The output names the duct, its
friction rate, velocity and equivalent diameter, every limit without which
a smaller duct would be chosen, and the duct ranked just below with the
limits it breaks (JSON schema "karvo-design/1", docs/schema/
karvo-design-1.json: "shape", "duct", "decided_by", "deciding_limits",
"next_smaller", "flow", "roughness", "material", "length",
"pressure_drop", "friction_model", "air", "units"). No duct within the
limits: status 2 and the limits that cannot be met together.

Exit statuses: 0 sized; 2 a usage error, a value out of range, or output
that could not be written (the reason on stderr, as the screen words it);
141 when standard output is a pipe closed before the end (SIGPIPE).

Example:
  karvo size --flow 1000 --friction 0.1
  karvo size --flow 5000 --velocity 1200 --material galvanized --format json)";
    return out;
}

// What is said here of comments, blank lines, line ends and the byte-order mark describes
// csv_reader, so a change in how it reads needs a change in this text. The limit on extra fields
// is taken from the reader's own constant: with 1000, a header of 5 columns allows records of up
// to 1005 fields.
std::string batch_help_footer() {
    return R"(
Input: CSV (RFC 4180) with a header row; quoted fields, CRLF or LF, a UTF-8
byte-order mark, and lines starting with # (comments) are taken; rows of
delimiters alone are blank lines. Columns
by name, in any case and any order: flow, and one of friction, diameter,
velocity; optional length, material, roughness, air_temp, altitude,
compression (the units and ranges of karvo size; air_temp and altitude may
carry their unit, 35C, 1500m; compression, as --compression, adds the
compression_factor column). A row with max_friction (and optionally
max_velocity, shape, max_height, aspect_max) is design-sized, its results
in the design_ columns. Every other column is carried through unchanged.

Output: one row per input row, in order: the input's columns, then the
fields of karvo size --format csv (and the design_ fields), then error
(empty when sized, else the reason) and warning (a roughness outside the
usual range, a flow that is not turbulent). jsonl: one object a row,
{"line": N, "input": {column: text}, "result": a karvo-size/1 object or
null, "design": a karvo-design/1 object or null (with max_friction),
"error": null or the reason, "warning": null or the warnings}; a repeated
column name is NAME_2, NAME_3 in "input". A record with more than )" +
           std::to_string(csv_reader::extra_fields_kept) + R"(
fields beyond the header's is refused unread.
-o OUT, a regular file or a new one, is written unnamed in OUT's folder
and given its name only when complete (a killed run leaves nothing). A
device, a FIFO, a file in a folder you may not write, or the file standard
output already goes to, is written in place, without that promise; a
symbolic link is followed and stays.

Exit statuses: 0 every row sized; 1 some rows refused (stderr says how
many and the first few, with their line numbers); 2 a usage error or an
unreadable input, or output that could not be written; 130 ended by
Ctrl-C, 143 by a termination (OUT untouched); 141 standard output a pipe
closed before the end.

Example:
  karvo batch schedule.csv -o sized.csv
  karvo batch --delimiter ';' < schedule.csv > sized.csv)";
}

// The rules in this text can be followed by hand. At 1200 ft/min and a density ratio of 1, Pv is
// (1200/4005)^2, about 0.090 in. of water. A section of 150 ft at a friction rate of 0.08 loses
// 0.08 x 150 / 100 = 0.12, and an exit with K 1 adds one Pv, for a section loss of about 0.21.
std::string system_help_footer() {
    // A closing parenthesis followed directly by a double quote ends a raw literal, so the prose
    // cannot contain that pair. Where a value is inserted between parentheses, the closing one
    // therefore opens the next literal, which looks like R"() in the source but prints a single
    // parenthesis.
    std::string out = R"(
Input: CSV as karvo batch reads it, one row a section, columns by name in
any case and order (others are carried through to CSV output):
  section       a unique name (required)
  from          the section it leaves from; empty: it leaves the fan
  flow          the air leaving at its end (an outlet); required where no
                other section leaves from it
  length        straight length, ft (m); default 0
  size          a fixed duct: 14 (round), 12x20 (a rect, or an oval with
                shape oval); otherwise it is design-sized
  shape, max_friction, max_velocity, max_height, aspect_max, material,
  roughness     as the options, for that row alone
  compression   a flexible duct's compression, percent, as --compression
                (see karvo size --help), for that row alone
  fittings      items separated by ;, each NAME or NAME:key=value,...,
                an item may end in *N (N from 1 to )" +
                      std::to_string(karvo::fitting_most_counted) + R"() counting it N times:
    C=K             a loss coefficient on the section's velocity pressure
    dp=P            a fixed pressure drop, in. of water (Pa), or dp=60Pa
    elbow:angle=90,r=1.5  a smooth bend (Rennels), r its centre-line radius
                    over the diameter ()" + karvo::fitting_radius_range.text + R"()
    miter:angle=90  a single-joint miter bend (Rennels)
    entrance        a sharp-edged entrance, K 0.57
    exit            the air leaving at the outlet, K 1
    transition      the abrupt change of area from the section upstream
                    (Rennels' contraction, or Borda-Carnot's expansion)
    tee-branch:angle=90  this section is the branch of a diverging tee
                    (Crane TP 410), on the upstream velocity pressure
    tee-run         this section goes straight on through the tee
  Angles: bends )" + karvo::fitting_bend_angle_range.text + ", tees " + karvo::fitting_tee_angle_range.text + R"(.

Each section carries its own flow and all beyond it; velocity pressure
Pv = (V/4005)^2 x the air's density ratio; a section's loss is its
friction rate x length / 100 plus its fittings' K x Pv; the path loss adds
the sections from the fan. The fan's total pressure is the largest path
total at an outlet (the critical path), its static pressure that less the
Pv of the critical path's first section, and each outlet's excess what its
damper must take.

Output: text (a table and the fan), csv (the input's columns, then
)";
    // Joined with a comma and a blank, as joined() does, so that wrapped() can break between
    // names.
    std::string fields;
    for (const std::string& f : system_csv_fields(karvo::duct_units::ip)) fields += (fields.empty() ? "" : ", ") + f;
    // The parenthesis added here closes the one opened before "the input's columns".
    out += wrapped(fields + ")", 76, "  ");
    // Carries on the sentence begun before the field list, on the new line that wrapped() leaves.
    // The JSON outline is typed by hand and has to follow the writer of "karvo-system/1".
    out += R"(or json, schema "karvo-system/1" (docs/schema/karvo-system-1.json):
  {"schema", "sections": [{"name", "from", "flow", "flow_total", "duct",
   "velocity", "velocity_pressure", "friction_rate", "length",
   "roughness", "friction_loss", "fittings": [{"name", "count", "k",
   "velocity_pressure", "pressure_drop"}], "fittings_loss",
   "section_loss", "path_loss", "outlet", "excess", "critical"}],
   "outlets": [{"section", "path_total", "excess"}], "critical_path",
   "fan": {"flow", "total_pressure", "static_pressure"},
   "friction_model", "air", "units"}
--svg OUT draws the sized system too, as one self-contained SVG file (-:
on standard output, instead of the table): the fan at the left, each
section a line from the junction it leaves, with its name, duct, flow and
loss, each outlet's path total and excess; the critical path heavier, in
a second colour; each section a <g data-section="NAME">, class="critical"
on the critical path.
Any fault refuses the whole file: one line on stderr names its line, the
section and the reason (the first line with one), status 2, nothing
written.

Exit statuses: 0 sized; 2 a usage error, a refused system, an unreadable
input, or output that could not be written; 130 ended by Ctrl-C.

Example:
  karvo system supply.csv --max-friction 0.08
  karvo system supply.csv --units si --max-friction 0.8 --format csv -o sized.csv)";
    return out;
}
