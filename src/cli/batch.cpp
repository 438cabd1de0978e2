/*
 * Sizes a schedule of ducts: reads delimited text row by row, turns a row into a sizing or a
 * design request, and writes it back with its result as CSV or JSON lines. run() fixes the order:
 * input, output, header, then one record at a time through read_row and size_duct or design_duct
 * into write_row's buffer. at_, filled from the header, steers both what is read and which columns
 * are written. A bad row is reported and the run goes on; a bad header or a failed read or write
 * ends it. A named output file is committed only near the end.
 */
#include "cli/batch.hpp"

#include "cli/csv.hpp"
#include "cli/design.hpp"
#include "cli/interrupt.hpp"
#include "cli/messages.hpp"
#include "cli/numbers.hpp"
#include "cli/output_file.hpp"
#include "cli/progress.hpp"
#include "cli/quantity.hpp"
#include "cli/report.hpp"
#include "cli/sizing.hpp"
#include "karvo/flex.hpp"
#include "karvo/rules.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {
// The columns the sizer reads, by position in the header (-1: absent).
enum column : int { col_flow, col_friction, col_diameter, col_velocity, col_length, col_material, col_roughness,
                    col_air_temp, col_altitude, col_max_friction, col_max_velocity, col_shape, col_max_height,
                    col_aspect_max, col_compression, column_count };
// Indexed by the column enum, so a new column needs its name here and its quantity in read_row at
// the same position.
constexpr const char* column_names[column_count] = {"flow",         "friction",     "diameter",   "velocity",
                                                    "length",       "material",     "roughness",  "air_temp",
                                                    "altitude",     "max_friction", "max_velocity", "shape",
                                                    "max_height",   "aspect_max",   "compression"};
constexpr int problems_shown = 5;
// Output gathers in memory and is written once it reaches 65536 bytes, which spares a write for
// each row.
constexpr std::size_t flush_at = 1 << 16;

// Makes material and shape names match whatever their case or outer blanks: " Round " is looked up
// as "round".
std::string trimmed_lower(const std::string& s) { return lower_ascii(trim_blanks(s)); }

bool blank(const std::string& s) { return trim_blanks(s).empty(); }

// The request a row spells (a duct to size, or one to design), or the
// reason it spells none.
struct row_request {
    // At most one of request and design is set; when neither is, error says why.
    std::optional<size_request> request;
    std::optional<design_request> design;
    std::string error;
};

// Reads one row into a request. The first value that cannot be read sets out.error, and the
// helpers below then skip further reading, so that message is the one reported. Conflicts between
// columns return at once and replace it: a row with a bad flow and both friction and velocity is
// told to give only one of them.
row_request read_row(const std::vector<std::string>& fields, const int (&at)[column_count],
                     const karvo::duct_settings& settings) {
    const karvo::duct_units units = settings.units;
    auto field = [&](column c) -> const std::string* {
        // Null stands alike for a column the header lacks, a row too short to reach it and a blank
        // cell, so callers need only one test.
        if (at[c] < 0 || at[c] >= static_cast<int>(fields.size())) return nullptr;
        const std::string& f = fields[static_cast<std::size_t>(at[c])];
        return blank(f) ? nullptr : &f;
    };
    row_request out;
    // The quantity each column holds: a cell of the screen, or the roughness
    // (-1: not a quantity with a unit).
    using namespace karvo;
    // The limits are read in the units of what they limit: max_friction as friction, max_velocity
    // as velocity and max_height as a diameter. Columns marked -1 must not go through number(),
    // which would pass the -1 on as a quantity.
    static constexpr int quantity_of[column_count] = {cell_flow,     cell_friction, cell_diameter, cell_velocity,
                                                      cell_length,   -1,            roughness_quantity, -1,
                                                      -1,            cell_friction, cell_velocity, -1,
                                                      cell_diameter, -1,            -1};
    // The value read from column c, or the reason it has none.
    auto take = [&](column c, const quantity_read& v, double& into) {
        // On failure the target keeps what it held, so a caller must look at the returned flag or
        // at out.error before using it.
        if (!v.value) out.error = std::string(column_names[c]) + ": " + v.error;
        else into = *v.value;
        return v.value.has_value();
    };
    auto number = [&](column c, double& into) {
        // Dereferences the field without a test: call it only once field(c) is known to be
        // non-null.
        if (out.error.empty()) take(c, read_quantity(*field(c), quantity_of[c], units), into);
    };
    // A number without a unit, within a range when one is given.
    auto plain = [&](column c, const karvo::duct_entry_range* range, double& into) {
        // A blank cell gives false and leaves the target alone, which is how a default already in
        // it survives.
        return out.error.empty() && field(c) && take(c, read_plain(*field(c), range), into);
    };

    // What every row may give: the flow, the wall and the air.
    double flow = 0, v = 0;
    std::optional<std::string> material;
    std::optional<double> roughness;
    // A copy for this row, so that its air temperature, altitude or compression does not carry
    // over to the next one.
    karvo::duct_settings own = settings;
    if (!field(col_flow)) return {std::nullopt, std::nullopt, "flow: missing"};
    number(col_flow, flow);
    if (field(col_material) && field(col_roughness)) return {std::nullopt, std::nullopt, "give material or roughness, not both"};
    if (field(col_material)) material = trimmed_lower(*field(col_material));
    if (field(col_roughness)) {
        number(col_roughness, v);
        roughness = v;
    }
    // The air, in the mode's units or with its own ("21C", "1500m").
    auto air = [&](column c, int quantity, const karvo::duct_entry_range& range, double& into) {
        return out.error.empty() && field(c) && take(c, read_quantity_in(*field(c), quantity, units, range), into);
    };
    // v is scratch space shared by several columns; it is used here only when air() reports that
    // it has just been set.
    if (air(col_air_temp, temperature_quantity, duct_air_temp_range(units), v)) own.air_temp_f = duct_temp_to_f(v, units);
    if (air(col_altitude, altitude_quantity, duct_altitude_range(units), v)) own.altitude_ft = duct_altitude_to_ft(v, units);
    if (plain(col_compression, &karvo::duct_compression_range, v)) own.compression_pct = v;

    int given = 0;
    sized_by by = sized_by::friction;
    double value = 0;
    // Cells are counted even when their value cannot be read. With two filled, by and value
    // describe the later one, but the count then gets the row refused.
    for (column c : {col_friction, col_diameter, col_velocity})
        if (field(c)) {
            ++given;
            by = c == col_friction ? sized_by::friction : c == col_diameter ? sized_by::diameter : sized_by::velocity;
            number(c, value);
        }

    // The choice is made by row, not by file: in one schedule a row with max_friction filled is
    // designed, and a row with that cell blank and friction filled is sized.
    if (field(col_max_friction)) {
        // A duct to design: the smallest standard one within the row's limits.
        if (given) return {std::nullopt, std::nullopt, "give max_friction or one of friction, diameter, velocity, not both"};
        design_request d;
        d.settings = own;
        d.flow = flow;
        d.material = material;
        d.roughness = roughness;
        number(col_max_friction, d.max_friction);
        if (field(col_max_velocity)) {
            number(col_max_velocity, v);
            d.max_velocity = v;
        }
        if (field(col_max_height)) {
            number(col_max_height, v);
            d.max_height = v;
        }
        // A blank cell keeps the aspect limit that design_request starts with.
        plain(col_aspect_max, nullptr, d.aspect_max);
        if (field(col_length)) {
            number(col_length, v);
            d.length = v;
        }
        if (field(col_shape)) {
            const std::optional<karvo::duct_shape> shape = shape_named(trimmed_lower(*field(col_shape)));
            if (shape) d.shape = *shape;
            else if (out.error.empty()) out.error = "shape: " + quoted_text(*field(col_shape)) + " is not one of round, rect, oval";
        }
        if (out.error.empty()) out.design = d;
        return out;
    }
    // These limits mean nothing to plain sizing, so the row is refused rather than sized with them
    // ignored.
    for (column c : {col_max_velocity, col_shape, col_max_height, col_aspect_max})
        if (field(c)) return {std::nullopt, std::nullopt, std::string(column_names[c]) + " is for design sizing: give max_friction with it"};
    // given is 0 or at least 2 here, and the message tells which: diameter and velocity both
    // filled make it 2, hence "give only one of".
    if (given != 1)
        return {std::nullopt, std::nullopt,
                given ? "give only one of friction, diameter, velocity" : "give one of friction, diameter, velocity"};
    size_request q;
    q.settings = own;
    q.flow = flow;
    q.by = by;
    q.value = value;
    q.material = material;
    q.roughness = roughness;
    if (field(col_length)) {
        number(col_length, v);
        q.length = v;
    }
    if (out.error.empty()) out.request = q;
    return out;
}

// What the run tells on stderr at its end: the first few problems.
struct problem_log {
    long count = 0;
    std::vector<std::string> first;
    void add(long line, const std::string& what) {
        // count goes on past the limit while first stops at five, so the summary can tell how many
        // more there were.
        if (++count <= problems_shown) first.push_back("line " + std::to_string(line) + ": " + what);
    }
};

class batch_run {
public:
    // Keeps a reference, so the options must outlive the run.
    explicit batch_run(const batch_options& o) : o_(o) {}
    // Closes only a descriptor that open_input opened: standard input is left open, and a failed
    // open leaves a negative number.
    ~batch_run() {
        if (in_ != STDIN_FILENO && in_ >= 0) ::close(in_);
    }
    // A copy would close the same input descriptor a second time.
    batch_run(const batch_run&) = delete;
    batch_run& operator=(const batch_run&) = delete;
    int run();

private:
    bool open_input();
    bool read_header();
    void write_header();
    void write_row(const std::vector<std::string>& fields, long line, const size_outcome* sized,
                   const design_outcome* designed, const std::string& error, const std::string& warning);
    // Why the header has no flow column, when it can be told: a UTF-16
    // file, or one split at another delimiter.
    std::string header_hint() const;
    // Whether the schedule has design rows: its header has max_friction.
    bool designing() const { return at_[col_max_friction] >= 0; }
    // Whether the rows may be compressed flexible ducts: the option, or the column.
    bool compressing() const { return o_.settings.compression_pct || at_[col_compression] >= 0; }
    bool flush();

    const batch_options& o_;
    int in_ = STDIN_FILENO, out_ = STDOUT_FILENO;
    std::string input_name_ = "standard input";
    long long input_size_ = 0;
    output_file file_;
    std::optional<csv_reader> reader_;
    std::vector<std::string> header_;
    std::vector<std::string> json_names_;  // the header's names, a repeated one with _2, _3 ...
    int at_[column_count];
    std::string buffer_;
    // Once set it stays set: later flushes write nothing more and go on reporting failure.
    bool write_failed_ = false;
};

bool batch_run::open_input() {
    if (o_.input != "-") {
        input_name_ = o_.input;
        in_ = ::open(o_.input.c_str(), O_RDONLY | O_CLOEXEC);
        if (in_ < 0) {
            say("cannot read " + o_.input + ": " + std::strerror(errno));
            return false;
        }
    }
    struct stat st {};
    // Only a regular file has a size to measure progress against; for a pipe or a terminal it
    // stays 0.
    if (::fstat(in_, &st) == 0 && S_ISREG(st.st_mode)) input_size_ = st.st_size;
    reader_.emplace(in_, o_.delimiter, [] { return interrupted(); });
    return true;
}

bool batch_run::read_header() {
    csv_reader::status s = reader_->next(header_);
    if (s == csv_reader::status::read_error) {
        say("cannot read " + input_name_ + ": " + std::strerror(errno));
        return false;
    }
    if (s == csv_reader::status::end) {
        // The end can also be reached because of an interrupt; then run() returns the interrupt's
        // status and no complaint about the header is made.
        if (!interrupted()) say(input_name_ + ": no header row");
        return false;
    }
    const std::string unreadable = find_columns(header_, column_names, column_count, at_);
    if (!unreadable.empty()) {
        say(input_name_ + ": " + unreadable);
        return false;
    }
    if (at_[col_flow] < 0) {
        const std::string hint = header_hint();
        say(input_name_ + ": the header has no flow column" + (hint.empty() ? "" : "; " + hint));
        return false;
    }
    // Without at least one of these columns no row could become a request, so the schedule is
    // turned down once instead of row by row.
    if (at_[col_friction] < 0 && at_[col_diameter] < 0 && at_[col_velocity] < 0 && at_[col_max_friction] < 0) {
        say(input_name_ + ": the header has none of the friction, diameter, velocity and max_friction columns");
        return false;
    }
    // The limit depends on the header's width, so it can be set only after the header is read. The
    // few extra fields let run() notice a row that is too wide.
    reader_->limit_fields(header_.size() + csv_reader::extra_fields_kept);
    // JSON objects cannot hold one name twice: a repeated column is kept as NAME_2, NAME_3, ...
    for (std::size_t i = 0; i < header_.size(); ++i) {
        // Tries _2, _3 and so on until the name is free, so it also avoids a column that already
        // bears such a name. The header note, note_2, note gives note, note_2, note_3.
        std::string name = header_[i];
        for (int n = 2; std::find(json_names_.begin(), json_names_.end(), name) != json_names_.end(); ++n)
            name = header_[i] + "_" + std::to_string(n);
        if (name != header_[i] && o_.format == batch_format::jsonl)
            say("warning: " + input_name_ + ": the header repeats " + header_[i] + ": the second is " + name + " in JSON");
        json_names_.push_back(name);
    }
    return true;
}

std::string batch_run::header_hint() const {
    std::string all;
    for (const std::string& f : header_) all += f;
    // Zero bytes or a byte order mark at the start give UTF-16 away. This is tested first, as such
    // text may also contain another delimiter's byte.
    const bool utf16 = all.find('\0') != std::string::npos || all.rfind("\xff\xfe", 0) == 0 || all.rfind("\xfe\xff", 0) == 0;
    if (utf16) return "the file looks like UTF-16: save it as UTF-8";
    // Another delimiter is suggested only when the header did not split at all. With a comma set,
    // "flow;friction" is one field containing a semicolon, so the hint is to try ';'.
    if (header_.size() != 1) return {};
    // The delimiters --delimiter takes, as it spells them.
    const struct { char c; const char* name; const char* option; } delimiters[] = {
        {',', ",", "','"}, {';', ";", "';'"}, {'\t', "tab", "tab"}};
    const char* own = "";
    for (const auto& d : delimiters)
        if (d.c == o_.delimiter) own = d.name;
    for (const auto& other : delimiters)
        if (other.c != o_.delimiter && all.find(other.c) != std::string::npos)
            return std::string("no ") + own + " in the header; try --delimiter " + other.option;
    return {};
}

void batch_run::write_header() {
    // JSON lines need no heading, since each object carries its own names.
    if (o_.format == batch_format::jsonl) return;
    bool first = true;
    auto add = [&](const std::string& f) {
        if (!first) buffer_ += o_.delimiter;
        first = false;
        append_csv_field(buffer_, f, o_.delimiter);
    };
    // The order here, input columns, result, design, compression, error and warning, must match
    // write_row's. Repeated names stay as they were; only JSON needs the altered ones.
    for (const std::string& f : header_) add(f);
    for (const std::string& f : csv_result_fields(o_.settings.units)) add(f);
    if (designing())
        for (const std::string& f : design_csv_fields(o_.settings.units)) add(f);
    if (compressing()) add(compression_csv_field);
    add("error");
    add("warning");
    buffer_ += '\n';
}

// Appends one record to the buffer. Either pointer may be null, and for a row refused before
// sizing both are; the result columns are then left empty, or null in JSON, so the record keeps
// its shape.
void batch_run::write_row(const std::vector<std::string>& fields, long line, const size_outcome* sized,
                          const design_outcome* designed, const std::string& error, const std::string& warning) {
    const std::size_t width = header_.size();
    if (o_.format == batch_format::jsonl) {
        nlohmann::ordered_json j;
        j["line"] = line;
        nlohmann::ordered_json input = nlohmann::ordered_json::object();
        // A short row is filled up with empty strings to the header's width, and fields beyond it
        // are left out.
        for (std::size_t i = 0; i < width; ++i) input[json_names_[i]] = i < fields.size() ? fields[i] : std::string();
        j["input"] = input;
        j["result"] = sized && sized->result ? json_report(*sized->result) : nullptr;
        if (designing()) j["design"] = designed && designed->design ? design_json(*designed) : nullptr;
        j["error"] = error.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(error);
        j["warning"] = warning.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(warning);
        // Bytes that are not valid UTF-8 become the replacement character; with the library's
        // default handler they would throw and end the run.
        buffer_ += j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
        buffer_ += '\n';
        return;
    }
    for (std::size_t i = 0; i < width; ++i) {
        if (i) buffer_ += o_.delimiter;
        if (i < fields.size()) append_csv_field(buffer_, fields[i], o_.delimiter);
    }
    buffer_ += o_.delimiter;
    if (sized && sized->result) append_csv_result(buffer_, *sized->result, o_.delimiter);
    else buffer_.append(csv_result_fields(o_.settings.units).size() - 1, o_.delimiter);
    buffer_ += o_.delimiter;
    if (designing()) {
        if (designed && designed->design) append_design_csv(buffer_, *designed, o_.delimiter);
        else buffer_.append(design_csv_fields(o_.settings.units).size() - 1, o_.delimiter);
        buffer_ += o_.delimiter;
    }
    if (compressing()) {
        // The factor comes from whichever calculation was made; a row refused before either has
        // none and gets an empty field.
        const std::optional<double> pdcf = sized && sized->result ? size_compression_factor(*sized->result)
                                           : designed             ? design_compression_factor(*designed)
                                                                  : std::nullopt;
        if (pdcf) append_shortest(buffer_, *pdcf);
        buffer_ += o_.delimiter;
    }
    append_csv_field(buffer_, error, o_.delimiter);
    buffer_ += o_.delimiter;
    append_csv_field(buffer_, warning, o_.delimiter);
    buffer_ += '\n';
}

bool batch_run::flush() {
    if (!write_failed_ && !buffer_.empty() && !write_all(out_, buffer_)) write_failed_ = true;
    // The buffer is emptied even after a failed write, so it does not grow; the failure is kept in
    // write_failed_.
    buffer_.clear();
    return !write_failed_;
}

int batch_run::run() {
    // Input is opened before output, so a schedule that cannot be opened leaves the output path
    // untouched.
    if (!open_input()) return batch_unusable;
    if (!o_.output.empty()) {
        std::string why;
        if (!file_.open(o_.output, why)) {
            say(why);
            return batch_unusable;
        }
        out_ = file_.fd();
    }
    if (!read_header()) return interrupted() ? interrupt_status() : batch_unusable;
    write_header();

    progress_line progress(::isatty(STDERR_FILENO) == 1, input_size_);
    problem_log refused, warned;
    long long rows = 0;
    std::vector<std::string> fields;
    csv_reader::status s = csv_reader::status::end;
    // The interrupt is tested before the next record is asked for, so no new row is started once
    // one has arrived.
    while (!interrupted() && (s = reader_->next(fields)) == csv_reader::status::record) {
        // The rows of delimiters alone that a spreadsheet leaves are blank lines.
        if (reader_->blank_record(fields, header_.size())) continue;
        ++rows;
        std::string error, warning;
        auto warn = [&](const std::vector<std::string>& ws) {
            for (const std::string& w : ws) {
                warned.add(reader_->line(), w);
                warning += (warning.empty() ? "" : "; ") + w;
            }
        };
        std::optional<size_outcome> sized;
        std::optional<design_outcome> designed;
        // The tests go from the record's form to its content: a row that could not be split
        // properly, or has too many fields, is not read by column, as its values might sit under
        // the wrong names.
        if (!reader_->problem().empty()) {
            error = reader_->problem();
        } else if (reader_->field_count() > header_.size()) {
            error = std::to_string(reader_->field_count()) + " fields where the header has " + std::to_string(header_.size());
        } else {
            row_request r = read_row(fields, at_, o_.settings);
            if (r.request) {
                sized = size_duct(*r.request);
                error = sized->error;
                warn(sized->warnings);
            } else if (r.design) {
                designed = design_duct(*r.design);
                error = designed->error;
                warn(designed->warnings);
            } else {
                error = r.error;
            }
        }
        if (!error.empty()) refused.add(reader_->line(), error);
        // A refused row is written too, with its reason in the error column, so it keeps its place
        // among the others.
        write_row(fields, reader_->line(), sized ? &*sized : nullptr, designed ? &*designed : nullptr, error, warning);
        // Leaving here needs no message of its own: write_failed_ makes the last flush() below
        // fail as well, and that is where the failure is reported.
        if (buffer_.size() >= flush_at && !flush()) break;
        progress.update(rows, reader_->bytes_read());
    }
    // The progress line is finished before anything else is said on stderr, so messages do not run
    // into it.
    progress.finish();
    // Comes before the last flush and the commit, so an interrupted run does not put a partial
    // file in place.
    if (interrupted()) return interrupt_status();
    if (s == csv_reader::status::read_error) {
        say("cannot read " + input_name_ + ": " + std::strerror(errno));
        return batch_unusable;
    }
    if (!flush()) {
        say("cannot write " + (o_.output.empty() ? std::string("standard output") : o_.output) + ": " +
            std::strerror(errno));
        return batch_unusable;
    }
    if (!o_.output.empty()) {
        std::string why;
        // Reached only after the last of the buffer has been written. Refused rows do not prevent
        // it: the file is kept and the status returned below tells of them.
        if (!file_.commit(why)) {
            say(why);
            return batch_unusable;
        }
    }
    for (const std::string& w : warned.first) say("warning: " + w);
    // With seven warnings, five are printed and this line adds "and 2 more".
    if (warned.count > problems_shown) say("warning: and " + std::to_string(warned.count - problems_shown) + " more");
    if (refused.count == 0) return batch_all_sized;
    say(std::to_string(refused.count) + " of " + std::to_string(rows) + " rows refused");
    for (const std::string& p : refused.first) say(p);
    if (refused.count > problems_shown) say("and " + std::to_string(refused.count - problems_shown) + " more");
    return batch_some_refused;
}
}  // namespace

int run_batch(const batch_options& options) {
    catch_interrupts();
    int status;
    {
        // The inner block ends the run's life before the interrupt handling is released, so a
        // signal that arrives while files are being closed and removed is still caught.
        batch_run run(options);
        status = run.run();
    }  // an unfinished output file is removed here
    release_interrupts();
    return status;
}
