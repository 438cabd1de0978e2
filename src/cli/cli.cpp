/*
 * Turns the command line into one run, or into settings for a calculator that the caller starts.
 * CLI11 fills option structs with raw text. The numbers among them are read only after parsing,
 * since their unit depends on the chosen mode. Settings given before a subcommand are merged with
 * those after it, then read units first, then put into a request that is sized and reported.
 * Failures are explained through say and come back as a status, while the flag output_failed makes
 * a failed write of standard output count once and decide the final status.
 */
#include "cli/cli.hpp"

#include "cli/batch.hpp"
#include "cli/csv.hpp"
#include "cli/design.hpp"
#include "cli/help_text.hpp"
#include "cli/messages.hpp"
#include "cli/numbers.hpp"
#include "cli/quantity.hpp"
#include "cli/report.hpp"
#include "cli/sizing.hpp"
#include "cli/system.hpp"
#include "karvo/flex.hpp"
#include "karvo/rules.hpp"
#include "karvo/version.hpp"

// The standard streams are readied when the command line runs, not at
// every start. With libstdc++ each file that includes <iostream> readies
// them, and their locale, before main: more than half a MiB of memory
// for the calculator alone, which never uses them. CLI11 includes
// <iostream>; here the streams are declared as that header declares them,
// and readied in cli_run. (Other libraries include <iostream> as usual.)
#include <istream>
#include <ostream>
#if defined(__GLIBCXX__) && !defined(_GLIBCXX_IOSTREAM)
// This macro is the include guard of libstdc++'s own <iostream>, so defining it turns CLI11's
// later include of that header into nothing. It has to come before CLI11's include, and after
// <istream> and <ostream>, which supply the stream types and __GLIBCXX__. If <iostream> is already
// in, the whole block is skipped.
#define _GLIBCXX_IOSTREAM 1
namespace std {
extern istream cin;
extern ostream cout, cerr, clog;
extern wistream wcin;
extern wostream wcout, wcerr, wclog;
}  // namespace std
#endif
#include <CLI/CLI.hpp>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <tuple>
#include <sstream>
#include <string>
#include <vector>

namespace {
// Shared by the top level and the three subcommands, so karvo --version and karvo size --version
// print the same text.
const std::string version_text = std::string("karvo ") + karvo::duct_version;

// The value an option's text was read as; false after saying why it has none.
bool take(const CLI::Option* option, const quantity_read& v, double& into) {
    // On failure into is left as it was, so a caller may pass a field that already holds its
    // default.
    if (!v.value) {
        say(option->get_name() + ": " + v.error);
        return false;
    }
    into = *v.value;
    return true;
}

// The text given to a numeric option, read as that quantity in the mode.
bool read_number(const CLI::Option* option, const std::string& text, int quantity, karvo::duct_units units, double& into) {
    return take(option, read_quantity(text, quantity, units), into);
}

// --units accepts exactly these texts. read_settings dereferences what units_named returns for
// them without a test, so a mode added here must be known there too.
const std::vector<std::string> unit_modes = {"ip", "si", "si-m3h"};
constexpr const char* units_help = "Units of every value: ip (CFM, in, ft/min, in. of water per 100 ft, ft), si (L/s, "
                                   "mm, m/s, Pa/m, m) or si-m3h (si with the flow in m3/h); default ip";

// The options every face takes: units, air and the friction model. They
// may stand before the subcommand as well as after it.
struct settings_options {
    // The defaults here never reach the settings: given copies only options that were used, and
    // read_settings supplies its own fallbacks. A changed default has to be changed there as well.
    std::string units = "ip", air_temp, altitude, model = "altshul-tsal";
    // Null until add_settings has run. Their count() is what tells a given option from an
    // untouched default.
    CLI::Option *units_opt = nullptr, *air_temp_opt = nullptr, *altitude_opt = nullptr, *model_opt = nullptr;
};

// CLI11 keeps references to the strings in o and writes them during the parse, so o must stay
// alive and in place until parsing is done.
void add_settings(CLI::App* app, settings_options& o, const char* units_text) {
    o.units_opt = app->add_option("--units", o.units, units_text)->check(CLI::IsMember(unit_modes));
    o.air_temp_opt = app->add_option("--air-temp", o.air_temp,
                                     "Air temperature, F (C in the metric modes), or with its unit (21C); default 70 F")
                         ->type_name("NUMBER");
    // Kept as text: the bare number's unit depends on --units, which may come later on the line.
    o.altitude_opt = app->add_option("--altitude", o.altitude,
                                     "Altitude, ft (m in the metric modes), or with its unit (1500m); default 0")
                         ->type_name("NUMBER");
    o.model_opt = app->add_option("--friction-model", o.model, "altshul-tsal (the default) or colebrook")
                      ->check(CLI::IsMember({"altshul-tsal", "colebrook"}));
}

// The settings as given: the texts of the options that were.
struct settings_text {
    // An empty optional means the option was not given, which merge_settings and read_settings
    // treat differently from a given default.
    std::optional<std::string> units, air_temp, altitude, model;
};

// Call only after the parse and after add_settings, since it reads the option pointers and their
// counts.
settings_text given(const settings_options& o) {
    settings_text t;
    auto take_given = [](const CLI::Option* opt, const std::string& text, std::optional<std::string>& into) {
        // The count is tested and not the text: a plain run still holds "ip" in units, and passing
        // that on would clash with a --units si given on the other side of the subcommand.
        if (opt->count()) into = text;
    };
    take_given(o.units_opt, o.units, t.units);
    take_given(o.air_temp_opt, o.air_temp, t.air_temp);
    take_given(o.altitude_opt, o.altitude, t.altitude);
    take_given(o.model_opt, o.model, t.model);
    return t;
}

// The settings given before a subcommand and after it, as one; false after
// saying why, when the two name one setting differently.
bool merge_settings(const settings_text& before, settings_text& after) {
    // Holds references, so assigning to its after member changes the caller's settings_text even
    // though the loop below sees each item as const.
    struct one {
        const std::optional<std::string>& before;
        std::optional<std::string>& after;
        const char* name;
    };
    // The result lands in after; before is only read. On a clash the function stops at once, with
    // the earlier settings already merged, so after is not to be used when it returns false.
    for (const one& o : {one{before.units, after.units, "--units"}, one{before.air_temp, after.air_temp, "--air-temp"},
                         one{before.altitude, after.altitude, "--altitude"},
                         one{before.model, after.model, "--friction-model"}}) {
        if (!o.before) continue;
        // The texts are compared, not their values. 70 before and 70 after agree, but 70 and 70.0
        // are refused as two different settings.
        if (o.after && *o.after != *o.before) {
            say(std::string(o.name) + " is given twice, as " + *o.before + " and " + *o.after);
            return false;
        }
        o.after = o.before;
    }
    return true;
}

// The settings the options name; false after saying why not.
bool read_settings(const settings_text& o, karvo::duct_settings& s) {
    // The units come first because the temperature and altitude below are read, range-checked and
    // converted in this mode. The dereference relies on the option's check having admitted only
    // known modes.
    s.units = *units_named(o.units.value_or("ip"));
    // An absent model compares unequal to "colebrook", so it falls to altshul_tsal, the same as
    // naming that model.
    s.model = o.model == "colebrook" ? karvo::duct_friction_model::colebrook : karvo::duct_friction_model::altshul_tsal;
    quantity_read v;
    // Without the option the field keeps the value duct_settings starts with, and the same holds
    // for the altitude.
    if (o.air_temp) {
        v = read_quantity_in(*o.air_temp, temperature_quantity, s.units, duct_air_temp_range(s.units));
        if (!v.value) return say("--air-temp: " + v.error), false;
        // The settings hold the temperature in F whatever the mode, so the value is converted only
        // after it has passed the range given in the mode's own unit.
        s.air_temp_f = duct_temp_to_f(*v.value, s.units);
    }
    if (o.altitude) {
        v = read_quantity_in(*o.altitude, altitude_quantity, s.units, duct_altitude_range(s.units));
        if (!v.value) return say("--altitude: " + v.error), false;
        s.altitude_ft = duct_altitude_to_ft(*v.value, s.units);
    }
    return true;
}

// --compression; rows may give their own in a compression column.
CLI::Option* add_compression_option(CLI::App* app, std::string& into, bool rows) {
    // The rows flag changes the help text only; whether a row can override the value is decided by
    // the code that reads the rows.
    return app
        ->add_option("--compression", into,
                     std::string("A flexible duct's compression, percent (") + karvo::duct_compression_range.text +
                         "): the friction rate times its correction factor" +
                         (rows ? " (a row's compression column overrides it)" : ""))
        ->type_name("PCT");
}

// --compression, when given, into the settings; false after saying why not.
bool read_compression(const CLI::Option* option, const std::string& text, karvo::duct_settings& s) {
    // Not given counts as success and leaves compression_pct alone, so callers can chain this
    // after read_settings without testing the option themselves.
    if (!option->count()) return true;
    double v = 0;
    if (!take(option, read_plain(text, &karvo::duct_compression_range), v)) return false;
    s.compression_pct = v;
    return true;
}

// The options more than one subcommand takes, each said once.
CLI::Option* add_output_option(CLI::App* app, std::string& into) {
    return app->add_option("-o,--output", into, "Write here (whole or not at all) instead of standard output");
}

CLI::Option* add_delimiter_option(CLI::App* app, std::string& into) {
    // A tab is given as the word tab, and the other two choices are single characters. That is why
    // delimiter_of can take the first character of anything but tab without testing for an empty
    // text.
    return app->add_option("--delimiter", into, "Field delimiter of the input and of CSV output: , ; or tab")
        ->check(CLI::IsMember({",", ";", "tab"}));
}

// The delimiter --delimiter names.
char delimiter_of(const std::string& option) { return option == "tab" ? '\t' : option[0]; }

// --material and --roughness, one or the other.
void add_wall_options(CLI::App* app, std::string& material, std::string& roughness, CLI::Option*& material_opt,
                      CLI::Option*& roughness_opt) {
    // The pointers are references to the caller's own, because the caller later asks their counts
    // to learn which of the two was given.
    material_opt = app->add_option("--material", material, material_ids_help())->type_name("NAME");
    roughness_opt = app->add_option("--roughness", roughness, "Wall roughness, ft (mm in the metric modes)")->type_name("NUMBER");
    // CLI11 applies an exclusion both ways, so this one call refuses the pair in either order.
    material_opt->excludes(roughness_opt);
}

// The limits of design sizing beyond the friction rate: the velocity, the
// shape, the depth and the aspect ratio, as size and system take them.
struct limit_options {
    // Shape alone starts with a text, so whether it was given must be asked of shape_opt and not
    // of the string.
    std::string max_velocity, max_height, aspect_max, shape = "round";
    CLI::Option *max_velocity_opt = nullptr, *max_height_opt = nullptr, *aspect_max_opt = nullptr, *shape_opt = nullptr;
};

// Adds them, each help begun with prefix.
void add_limit_options(CLI::App* app, limit_options& o, const std::string& prefix) {
    // The prefix completes each help text: the size subcommand marks these as design sizing, the
    // system subcommand as applying to every duct it designs.
    o.max_velocity_opt = app->add_option("--max-velocity", o.max_velocity, prefix + "and within this velocity")->type_name("NUMBER");
    o.shape_opt = app->add_option("--shape", o.shape, prefix + "round (the default), rect or oval")
                      ->check(CLI::IsMember({"round", "rect", "oval"}));
    o.max_height_opt = app->add_option("--max-height", o.max_height,
                                       prefix + "the most depth (a round duct's diameter; a rect's or oval's short side)")
                           ->type_name("NUMBER");
    o.aspect_max_opt = app->add_option("--aspect-max", o.aspect_max, prefix + "the most long/short ratio (default 4)")
                           ->type_name("NUMBER");
}

// The limits given, in the mode's units, into the request's places; false
// after saying why not.
bool read_limit_options(const limit_options& o, karvo::duct_units u, std::optional<double>& max_velocity,
                        std::optional<double>& max_height, double& aspect_max) {
    double v = 0;
    // The tuples carry pointers, so the loop can take them by value and still write into the
    // caller's optionals. The depth is read as a diameter cell, which gives it the same unit as a
    // duct's diameter.
    for (auto [opt, text, cell, into] : {std::tuple{o.max_velocity_opt, &o.max_velocity, karvo::cell_velocity, &max_velocity},
                                         std::tuple{o.max_height_opt, &o.max_height, karvo::cell_diameter, &max_height}}) {
        // A limit that was not given is left untouched, so an empty optional keeps meaning no
        // limit asked for here.
        if (!opt->count()) continue;
        if (!read_number(opt, *text, cell, u, v)) return false;
        *into = v;
    }
    // The ratio has no unit, so it is read as a plain number. When the option is absent the test
    // stops at its left side and aspect_max keeps the caller's default.
    return !o.aspect_max_opt->count() || take(o.aspect_max_opt, read_plain(o.aspect_max, nullptr), aspect_max);
}

// The values stay as typed until run_size or run_design reads them, when the merged units are
// known. Both take this struct by reference, with chosen filled in by parse_and_run beforehand.
struct size_options {
    std::string flow, friction, diameter, velocity, length, material, roughness, format = "text";
    settings_options settings;
    settings_text chosen;  // the settings given, before the subcommand or after it
    // Set by add_size, which must run before anything reads them; they have no initial value.
    CLI::Option *flow_opt, *friction_opt, *diameter_opt, *velocity_opt, *length_opt, *material_opt, *roughness_opt;
    // Design sizing.
    std::string max_friction;
    CLI::Option* max_friction_opt;
    limit_options limits;
    std::string compression;
    CLI::Option* compression_opt;
};

// Must be called before the parse, with an o that outlives it. The options that others exclude are
// added first, since excludes needs their pointers.
void add_size(CLI::App& app, size_options& o) {
    CLI::App* size = app.add_subcommand("size", "Size one duct");
    size->set_version_flag("--version", version_text);
    size->footer(size_help_footer());
    o.flow_opt = size->add_option("--flow", o.flow, "Flow, CFM (L/s, or m3/h with --units si-m3h)")->type_name("NUMBER")->required();
    o.friction_opt = size->add_option("--friction", o.friction, "Friction rate, in. of water per 100 ft (Pa/m)")->type_name("NUMBER");
    o.diameter_opt = size->add_option("--diameter", o.diameter, "Diameter, in (mm)")->type_name("NUMBER");
    o.velocity_opt = size->add_option("--velocity", o.velocity, "Velocity, ft/min (m/s)")->type_name("NUMBER");
    // Each exclusion works both ways, so these three cover every pair of friction, diameter and
    // velocity. At most one can be given, but having none passes the parser and is caught in
    // run_size.
    o.friction_opt->excludes(o.diameter_opt)->excludes(o.velocity_opt);
    o.diameter_opt->excludes(o.velocity_opt);
    o.length_opt = size->add_option("--length", o.length, "Duct length, ft (m); default 100 ft (30 m)")->type_name("NUMBER");
    add_wall_options(size, o.material, o.roughness, o.material_opt, o.roughness_opt);
    o.compression_opt = add_compression_option(size, o.compression, false);
    size->add_option("--format", o.format, "text, json or csv (default text)")
        ->check(CLI::IsMember({"text", "json", "csv"}));
    add_settings(size, o.settings, units_help);
    // Excluding the other three makes design sizing and sizing by a given value separate modes, so
    // run_size can choose between them from this option alone.
    o.max_friction_opt = size->add_option("--max-friction", o.max_friction,
                                          "Design sizing: the smallest standard duct within this friction rate")
                             ->type_name("NUMBER")
                             ->excludes(o.friction_opt)
                             ->excludes(o.diameter_opt)
                             ->excludes(o.velocity_opt);
    add_limit_options(size, o.limits, "Design sizing: ");
}

// A CSV document of one row: the header of fields, then the row that
// append writes.
template <class Append>
std::string one_row_csv(const std::vector<std::string>& fields, Append append) {
    // A comma goes in front of a field once out has something in it, so the fields a and b give
    // "a,b". The header is always comma-separated, so append has to write its row with commas too.
    std::string out;
    for (const std::string& field : fields) out += (out.empty() ? "" : ",") + field;
    out += '\n';
    append(out);
    out += '\n';
    return out;
}

// Whether a failed write of standard output has been reported.
bool output_failed = false;

// Writes out on standard output at once; a failure is reported (once)
// with its reason, and gives status 2.
int write_out(const std::string& out) {
    // After one failure nothing more is written, and callers still get the failing status without
    // a second message.
    if (output_failed) return cli_usage;
    // The flush is part of the test because a short text may sit in the buffer and fail only when
    // it is sent on, for instance to a full disk. Doing it here also keeps errno close to the
    // failure that is reported.
    if (std::fwrite(out.data(), 1, out.size(), stdout) == out.size() && std::fflush(stdout) == 0) return cli_ok;
    say(std::string("cannot write standard output: ") + std::strerror(errno));
    output_failed = true;
    return cli_usage;
}

// CLI11's help, version and usage texts, written as every other output.
template <class E>
int exit_with(CLI::App& app, const E& e) {
    // CLI11 would otherwise write to the standard streams itself. Collecting its texts first sends
    // them through write_out, so that help lost to a failed write does not end as a success.
    std::ostringstream out, err;
    const int status = app.exit(e, out, err);
    std::fputs(err.str().c_str(), stderr);
    const int written = write_out(out.str());
    // A status of failure from CLI11 is kept; only a success can be replaced by the result of the
    // write.
    return status == cli_ok ? written : status;
}

// karvo size --max-friction: design sizing.
int run_design(const size_options& o) {
    // Each step returns at once on failure, after its reader has said why, so one problem is
    // reported per run. The settings have to be read first, because every later value is read in
    // their units.
    design_request q;
    if (!read_settings(o.chosen, q.settings) || !read_compression(o.compression_opt, o.compression, q.settings))
        return cli_usage;
    const karvo::duct_units u = q.settings.units;
    q.shape = *shape_named(o.limits.shape);  // the option's check allows only the three
    double v = 0;
    if (!read_number(o.flow_opt, o.flow, karvo::cell_flow, u, q.flow)) return cli_usage;
    if (!read_number(o.max_friction_opt, o.max_friction, karvo::cell_friction, u, q.max_friction)) return cli_usage;
    if (!read_limit_options(o.limits, u, q.max_velocity, q.max_height, q.aspect_max)) return cli_usage;
    // Length, material and roughness are passed on only when given, which leaves the request's own
    // defaults in force otherwise.
    if (o.length_opt->count()) {
        if (!read_number(o.length_opt, o.length, karvo::cell_length, u, v)) return cli_usage;
        q.length = v;
    }
    if (o.material_opt->count()) q.material = o.material;
    if (o.roughness_opt->count()) {
        if (!read_number(o.roughness_opt, o.roughness, roughness_quantity, u, v)) return cli_usage;
        q.roughness = v;
    }
    const design_outcome d = design_duct(q);
    if (!d.design) {
        // An error starting with "no " is a whole sentence and stands as it is. The rest start
        // with a field's name, so one beginning with flow is printed as --flow.
        say(d.error.rfind("no ", 0) == 0 ? d.error : "--" + d.error);
        return cli_usage;
    }
    for (const std::string& w : d.warnings) say("warning: " + w);
    std::string out;
    if (o.format == "json") {
        out = design_json(d).dump(2) + "\n";
    } else if (o.format == "csv") {
        std::vector<std::string> fields = design_csv_fields(u);
        // The factor is fetched once and decides both the extra header field and the extra value
        // below. Adding one without the other would leave the header and the row with different
        // numbers of columns.
        const std::optional<double> pdcf = design_compression_factor(d);
        if (pdcf) fields.push_back(compression_csv_field);
        out = one_row_csv(fields, [&](std::string& row) {
            append_design_csv(row, d, ',');
            if (pdcf) row += ',' + shortest_text(*pdcf);
        });
    } else {
        out = design_text(d);
    }
    return write_out(out);
}

// Expects chosen to be merged already. It hands over to design sizing when --max-friction was
// given, and otherwise sizes by exactly one of friction, diameter or velocity.
int run_size(const size_options& o) {
    if (o.max_friction_opt->count()) return run_design(o);
    // These would have no effect outside design sizing, so they are refused instead of being
    // dropped silently. Because the count is tested, even --shape round is refused without
    // --max-friction, though round is the default.
    for (const CLI::Option* design_only :
         {o.limits.max_velocity_opt, o.limits.shape_opt, o.limits.max_height_opt, o.limits.aspect_max_opt})
        if (design_only->count()) {
            say(design_only->get_name() + " is for design sizing: give --max-friction with it");
            return cli_usage;
        }
    size_request q;
    if (!read_settings(o.chosen, q.settings) || !read_compression(o.compression_opt, o.compression, q.settings))
        return cli_usage;
    const karvo::duct_units u = q.settings.units;
    if (!read_number(o.flow_opt, o.flow, karvo::cell_flow, u, q.flow)) return cli_usage;
    // The parser has ruled out two of these together, so the order of the tests does not matter.
    // Null means that only the flow was given.
    const CLI::Option* by = o.friction_opt->count()   ? o.friction_opt
                            : o.diameter_opt->count() ? o.diameter_opt
                            : o.velocity_opt->count() ? o.velocity_opt
                                                      : nullptr;
    if (!by) {
        say("give one of --friction, --diameter, --velocity with the flow");
        return cli_usage;
    }
    // The option, its text and the kind of sizing are all picked from by, so they cannot disagree.
    // With --diameter 12 the text is "12", q.by is diameter, and the value is read as the cell
    // that sized_by_cell names for it.
    q.by = by == o.friction_opt ? sized_by::friction : by == o.diameter_opt ? sized_by::diameter : sized_by::velocity;
    const std::string& text = by == o.friction_opt ? o.friction : by == o.diameter_opt ? o.diameter : o.velocity;
    if (!read_number(by, text, sized_by_cell(q.by), u, q.value)) return cli_usage;
    if (o.length_opt->count()) {
        double length = 0;
        if (!read_number(o.length_opt, o.length, karvo::cell_length, u, length)) return cli_usage;
        q.length = length;
    }
    if (o.material_opt->count()) q.material = o.material;
    if (o.roughness_opt->count()) {
        double e = 0;
        if (!read_number(o.roughness_opt, o.roughness, roughness_quantity, u, e)) return cli_usage;
        q.roughness = e;
    }

    const size_outcome sized = size_duct(q);
    // The library's reasons begin with the field's name; here it is an option.
    if (!sized.result) {
        say("--" + sized.error);
        return cli_usage;
    }
    for (const std::string& w : sized.warnings) say("warning: " + w);
    std::string out;
    if (o.format == "json") {
        out = json_report(*sized.result).dump(2) + "\n";
    } else if (o.format == "csv") {
        std::vector<std::string> fields = csv_result_fields(u);
        // As in run_design, this one value governs both the header field and the row's value,
        // which keeps the columns in step.
        const std::optional<double> pdcf = size_compression_factor(*sized.result);
        if (pdcf) fields.push_back(compression_csv_field);
        out = one_row_csv(fields, [&](std::string& row) {
            append_csv_result(row, *sized.result, ',');
            if (pdcf) row += ',' + shortest_text(*pdcf);
        });
    } else {
        out = text_report(*sized.result);
    }
    return write_out(out);
}

// Input and output are bound straight into options. The format and delimiter wait here as text and
// are converted by parse_and_run, because options holds them as an enum and a character.
struct batch_args {
    batch_options options;
    std::string format = "csv", delimiter = ",", compression;
    CLI::Option* compression_opt = nullptr;
    settings_options settings;
};

void add_batch(CLI::App& app, batch_args& b) {
    CLI::App* batch = app.add_subcommand("batch", "Size every duct of a CSV schedule");
    batch->set_version_flag("--version", version_text);
    batch->footer(batch_help_footer());
    batch->add_option("input", b.options.input, "The schedule, a CSV file, or - for standard input (default)");
    add_output_option(batch, b.options.output);
    batch->add_option("--format", b.format, "csv or jsonl (default csv)")->check(CLI::IsMember({"csv", "jsonl"}));
    add_delimiter_option(batch, b.delimiter);
    // Passing true adds to the help that a row's own compression column wins over this option.
    b.compression_opt = add_compression_option(batch, b.compression, true);
    add_settings(batch, b.settings, units_help);
}

struct system_args {
    system_options options;
    std::string format = "text", delimiter = ",";
    std::string max_friction, material, roughness, compression;
    // Without a value until add_system sets them, so it must run before read_system_defaults.
    CLI::Option *max_friction_opt, *material_opt, *roughness_opt, *compression_opt;
    limit_options limits;
    settings_options settings;
};

// Everything bound here lives in a, which has to outlast the parse. The limits are the same ones
// the size subcommand takes, but here they need no --max-friction beside them.
void add_system(CLI::App& app, system_args& a) {
    CLI::App* sys = app.add_subcommand("system", "Size a whole supply duct system from a CSV file");
    sys->set_version_flag("--version", version_text);
    sys->footer(system_help_footer());
    sys->add_option("input", a.options.input, "The system, a CSV file, or - for standard input (default)");
    add_output_option(sys, a.options.output);
    sys->add_option("--svg", a.options.svg,
                    "Draw the system too, as an SVG file (whole or not at all); - : the drawing on standard output "
                    "instead of the table")
        ->type_name("OUT");
    sys->add_option("--format", a.format, "text, csv or json (default text)")->check(CLI::IsMember({"text", "csv", "json"}));
    add_delimiter_option(sys, a.delimiter);
    a.max_friction_opt = sys->add_option("--max-friction", a.max_friction,
                                         "The equal-friction target of every duct designed (a row's max_friction "
                                         "overrides it)")->type_name("NUMBER");
    add_limit_options(sys, a.limits, "Every duct designed: ");
    add_wall_options(sys, a.material, a.roughness, a.material_opt, a.roughness_opt);
    a.compression_opt = add_compression_option(sys, a.compression, true);
    add_settings(sys, a.settings, units_help);
}

// The system's options as every row takes them; false after saying why not.
bool read_system_defaults(const system_args& a, karvo::duct_units u, system_defaults& d) {
    double v = 0;
    // Returns true for an option that was not given and leaves its optional empty, so the chain
    // below goes on and stops only at a value that cannot be read.
    auto number = [&](const CLI::Option* opt, const std::string& text, int quantity, std::optional<double>& into) {
        if (!opt->count()) return true;
        if (!read_number(opt, text, quantity, u, v)) return false;
        into = v;
        return true;
    };
    if (!number(a.max_friction_opt, a.max_friction, karvo::cell_friction, d.max_friction) ||
        !number(a.roughness_opt, a.roughness, roughness_quantity, d.roughness) ||
        !read_limit_options(a.limits, u, d.max_velocity, d.max_height, d.aspect_max))
        return false;
    // Assigned only when given, although the text is already "round" by default, so that d can
    // tell a shape that was asked for from none.
    if (a.limits.shape_opt->count()) d.shape = shape_named(a.limits.shape);
    if (a.material_opt->count()) d.material = a.material;
    // The options' limits and wall checked once, not on every row.
    design_request q;
    // The limits in d were read in this mode, so the check needs the same units to judge them.
    q.settings.units = u;
    // A missing target is no error here, since a row may bring its own. The lowest value of the
    // range fills the place so that the other limits can still be checked.
    q.max_friction = d.max_friction.value_or(duct_limit_range(karvo::duct_limit::friction, u).lowest);
    q.max_velocity = d.max_velocity;
    q.max_height = d.max_height;
    q.aspect_max = d.aspect_max;
    const std::string problem = design_limits_error(q);
    if (!problem.empty()) return say("--" + problem), false;
    // The roughness and name found here are thrown away. The wall is resolved only to learn of an
    // error or of warnings before the run starts.
    double epsi = 0;
    std::string id, error;
    std::vector<std::string> warnings;
    if (!resolve_wall(d.material, d.roughness, u, epsi, id, error, warnings)) return say("--" + error), false;
    for (const std::string& w : warnings) say("warning: " + w);
    return true;
}
}  // namespace

namespace {
// A run that has ended with its status: no calculator to start.
cli_outcome ended(int status) {
    cli_outcome o;
    o.status = status;
    return o;
}

// The parse comes first, then the merge of both sets of settings, then one subcommand or the
// calculator. Each path returns from its own block, so nothing is sized before all its options
// have been read.
cli_outcome parse_and_run(int argc, char** argv) {
    CLI::App app{"KARVO sizes round sheet-metal air ducts, rectangular and flat-oval ones too.", "karvo"};
    app.set_version_flag("--version", version_text);
    app.footer(karvo_help_footer);
    // Zero is allowed because karvo alone starts the calculator; two subcommands in one command
    // are refused.
    app.require_subcommand(0, 1);
    bool si = false;
    settings_options calculator;
    app.add_flag("--si", si, "The calculator in metric units, the flow in L/s (as --units si)");
    add_settings(&app, calculator, "The units, of the calculator or of the subcommand after: ip, si or si-m3h (default ip)");
    std::string palette;
    app.add_option("--palette", palette,
                   "The calculator's colours: own (the terminal's sixteen, the default) or vga (the PC's exact "
                   "colours in 24-bit; also KARVO_PALETTE=vga)")
        ->check(CLI::IsMember({"own", "vga"}));
    // The option structs are locals of this function because CLI11 writes into them while parsing
    // and their pointers are read afterwards.
    size_options size;
    add_size(app, size);
    batch_args batch;
    add_batch(app, batch);
    system_args sys;
    add_system(app, sys);
    // CLI11 throws for help and version as well as for mistakes, and those types derive from
    // ParseError. They must be caught first, or asking for help would be reported as a usage
    // error.
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return ended(exit_with(app, e));
    } catch (const CLI::CallForAllHelp& e) {
        return ended(exit_with(app, e));
    } catch (const CLI::CallForVersion& e) {
        return ended(exit_with(app, e));
    } catch (const CLI::ParseError& e) {
        // There is an argument to read here: the top level requires nothing, so an empty command
        // line parses without error.
        const std::string first = argv[1];
        if (app.get_subcommands().empty() && first != "size" && first != "batch" && first != "system")
            say((first[0] == '-' ? "unknown option " : "unknown subcommand ") + first +
                " (karvo size, karvo batch, karvo system, or karvo alone for the calculator; karvo --help)");
        else
            say(e.what());
        return ended(cli_usage);
    }
    // Refused even when both name the same units. This covers only a --units at the top level; one
    // after the subcommand is compared by merge_settings.
    if (si && calculator.units_opt->count()) {
        say("--si and --units name the units twice");
        return ended(cli_usage);
    }
    // What stands before a subcommand means what it means after it.
    settings_text before = given(calculator);
    // Stored as if --units si had been typed, so the merge needs no special case: karvo --si size
    // --units si is accepted, and karvo --si size --units ip is refused.
    if (si) before.units = "si";
    if (app.got_subcommand("size")) {
        size.chosen = given(size.settings);
        if (!merge_settings(before, size.chosen)) return ended(cli_usage);
        return ended(run_size(size));
    }
    if (app.got_subcommand("batch")) {
        batch.options.format = batch.format == "jsonl" ? batch_format::jsonl : batch_format::csv;
        batch.options.delimiter = delimiter_of(batch.delimiter);
        settings_text chosen = given(batch.settings);
        if (!merge_settings(before, chosen) || !read_settings(chosen, batch.options.settings) ||
            !read_compression(batch.compression_opt, batch.compression, batch.options.settings))
            return ended(cli_usage);
        return ended(run_batch(batch.options));
    }
    if (app.got_subcommand("system")) {
        system_options& o = sys.options;
        o.format = sys.format == "csv" ? system_format::csv : sys.format == "json" ? system_format::json : system_format::text;
        o.delimiter = delimiter_of(sys.delimiter);
        settings_text chosen = given(sys.settings);
        // The order matters: reading the defaults needs the units that read_settings has just
        // stored, and read_settings needs the merged texts. The first step to fail stops the rest.
        if (!merge_settings(before, chosen) || !read_settings(chosen, o.settings) ||
            !read_compression(sys.compression_opt, sys.compression, o.settings) ||
            !read_system_defaults(sys, o.settings.units, o.defaults))
            return ended(cli_usage);
        return ended(run_system(o));
    }
    // The calculator: its settings checked before the screen starts.
    cli_outcome calc;
    // Set before the settings are read, but a failure there returns a fresh outcome from ended, so
    // bad settings do not start the calculator.
    calc.start_calculator = true;
    calc.palette = palette;
    if (!read_settings(before, calc.settings)) return ended(cli_usage);
    return calc;
}
}  // namespace

cli_outcome cli_run(int argc, char** argv) {
    // Readies the streams on the first call, before CLI11 is used. Being static, it stays until
    // the program exits, so the streams also remain usable after this function returns.
    static const std::ios_base::Init streams_ready;
    cli_outcome outcome = parse_and_run(argc, argv);
    // Whatever went to standard output must have arrived: a failed write
    // is an error, never a silent success. (A closed pipe has ended the
    // program by SIGPIPE already, unless that signal is ignored; then it
    // is reported as any other.)
    if (!output_failed && (std::fflush(stdout) != 0 || std::ferror(stdout))) {
        // Catches what did not pass through write_out. The stream's error mark stays set, so an
        // earlier failed write is found even if the last flush succeeds. No reason is given, as
        // errno may have changed since.
        say("cannot write standard output: a write error");
        output_failed = true;
    }
    if (output_failed) {
        outcome.start_calculator = false;
        // A status that already tells of a failure is kept, so a batch with refused rows still
        // reports that; only a success is turned into an error.
        if (outcome.status == cli_ok) outcome.status = cli_usage;
    }
    return outcome;
}
