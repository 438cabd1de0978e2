#include "cli/help_text.hpp"

const char* const karvo_help_footer = R"(
With no arguments, karvo is the full-screen calculator (see man karvo);
karvo --si runs it in metric units (L/s, mm, m/s, Pa/m, m, Pa), and
karvo --units si-m3h with the flow in m3/h. --air-temp (F; C in metric),
--altitude (ft; m) and --friction-model colebrook size for other air and
with the Colebrook-White factor, on the screen and in size and batch.

Exit statuses: 0 done; 1 some rows of a batch refused; 2 a usage error, a
value out of range or an unreadable input; 130 ended by Ctrl-C.
Numbers are read and written with a decimal point, whatever the locale.
Run karvo size --help or karvo batch --help for each subcommand.)";

const char* const size_help_footer = R"(
Give the flow and one of --friction, --diameter, --velocity, as on the
screen: a friction rate sizes the duct; a diameter or a velocity gives the
friction rate. Units: CFM, in. of water per 100 ft, in, ft/min, ft; with
--units si: L/s, Pa/m, mm, m/s, m (si-m3h: the flow in m3/h), and then the
metric ranges (25 <= L/s <= 94,000 and so on; see man karvo). A value may
carry its unit: --flow 500L/s, --flow 1800m3/h, --diameter 14in.
Ranges (as the screen's): 50 <= CFM <= 200,000; 4 <= diameter <= 120;
300 <= velocity <= 10000; 0.01 <= friction <= 10.0; 0 <= length <= 50000.
Materials: pvc 0.0001, galvanized 0.0003, lined 0.003, flex 0.01,
default 0.00075 ft. --roughness: 0.00005 to 0.05 ft; outside 0.0001 to
0.015 it is taken with a warning.

Formats:
  text  aligned lines for people, values as the screen shows them
  csv   a header row and one row, the fields karvo batch writes:
        flow_cfm, diameter_in, velocity_fpm, friction_inwg_per_100ft,
        length_ft, pressure_drop_inwg, roughness_ft, roughness_material,
        next_size_in, next_size_velocity_fpm,
        next_size_friction_inwg_per_100ft, rectangles ("12x13 11x14 ...")
  json  one object, schema "karvo-size/1":
        {"schema": "karvo-size/1", "flow": CFM, "diameter": in,
         "velocity": ft/min, "friction": in. of water per 100 ft,
         "length": ft, "pressure_drop": in. of water, "roughness": ft,
         "material": "pvc"|"galvanized"|"lined"|"flex"|"default"|"custom",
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
50 mm step; ties to the squarer) or oval (flat oval, by the Heyt-Diaz
equivalent diameter). --max-velocity V caps the velocity (by the duct's own
area), --max-height H the depth (short side or minor axis), --aspect-max R
the long/short ratio (default 4). The output names the duct, its friction
rate, velocity and equivalent diameter, the limit that decided, and the
next smaller standard duct with the limit it breaks (JSON schema
"karvo-design/1": "shape", "duct", "decided_by", "next_smaller", "flow",
"roughness", "material", "units"). No duct within the limits: status 2 and
the limit that cannot be met.

Exit statuses: 0 sized; 2 a usage error or a value out of range (the
reason on stderr, as the screen words it).

Example:
  karvo size --flow 1000 --friction 0.1
  karvo size --flow 5000 --velocity 1200 --material galvanized --format json)";

const char* const batch_help_footer = R"(
Input: CSV (RFC 4180) with a header row; quoted fields, CRLF or LF, a UTF-8
byte-order mark, and lines starting with # (comments) are taken. Columns
by name, in any case and any order: flow, and one of friction, diameter,
velocity; optional length, material, roughness, air_temp, altitude (the
units and ranges of karvo size). A row with max_friction (and optionally
max_velocity, shape, max_height, aspect_max) is design-sized, its results
in the design_ columns. Every other column is carried through unchanged.

Output: one row per input row, in order: the input's columns, then the
fields of karvo size --format csv, then error (empty when sized, else the
reason). jsonl: one object a row, {"line": N, "input": {column: text},
"result": a karvo-size/1 object or null, "error": null or the reason}.
-o OUT is written beside OUT and renamed over it only when complete.

Exit statuses: 0 every row sized; 1 some rows refused (stderr says how
many and the first few, with their line numbers); 2 a usage error or an
unreadable input; 130 ended by Ctrl-C (OUT untouched).

Example:
  karvo batch schedule.csv -o sized.csv
  karvo batch --delimiter ';' < schedule.csv > sized.csv)";
