/*
 * Turns a CSV file of duct sections into system_section values linked by parent index, or refuses
 * the whole file with one message. read_system first loads all the rows and maps names to row
 * numbers, then has a row_reader interpret each row in file order, so the first faulty row is the
 * one reported. Blank or absent cells fall back to the command's options. Quantities are checked
 * in the user's units, and most are then converted to inch-pound. Fittings have a small grammar of
 * their own, which read_fitting parses one item at a time.
 */
#include "cli/system_input.hpp"

#include "cli/csv.hpp"
#include "cli/design.hpp"
#include "cli/interrupt.hpp"
#include "cli/numbers.hpp"
#include "cli/quantity.hpp"
#include "cli/sizing.hpp"
#include "karvo/design.hpp"
#include "karvo/flex.hpp"
#include "karvo/rules.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unordered_map>

namespace {
using karvo::system_fitting;
using kind = system_fitting::kind;

// The values index both column_names and the array of found positions, so the names must follow
// this order and column_count must stay last.
enum column : int { col_section, col_from, col_flow, col_length, col_size, col_shape, col_max_friction,
                    col_max_velocity, col_max_height, col_aspect_max, col_material, col_roughness, col_fittings,
                    col_compression, column_count };
constexpr const char* column_names[column_count] = {"section",    "from",         "flow",         "length",
                                                    "size",       "shape",        "max_friction", "max_velocity",
                                                    "max_height", "aspect_max",   "material",     "roughness",
                                                    "fittings",   "compression"};

std::string trimmed(std::string_view s) { return std::string(trim_blanks(s)); }

// The parts of text between separators, blanks around them taken off,
// empty ones left out: "a; b;" gives a and b.
std::vector<std::string> items_of(std::string_view text, char separator) {
    std::vector<std::string> items;
    // The comparison is <= so that the position just past the last separator is still visited; its
    // empty piece is dropped like the others. When no separator is left, at becomes size + 1 and
    // the loop ends.
    for (std::size_t at = 0; at <= text.size();) {
        std::size_t end = text.find(separator, at);
        if (end == std::string_view::npos) end = text.size();
        std::string item = trimmed(text.substr(at, end - at));
        if (!item.empty()) items.push_back(std::move(item));
        at = end + 1;
    }
    return items;
}

// The keys a kind takes, each with its range and the member it sets.
struct fitting_key {
    kind what;
    const char* key;
    const karvo::duct_entry_range* range;
    double system_fitting::*into;
};
// One row per kind and key, so "angle" can have a different range for a tee branch than for an
// elbow. A new key needs only a row here: parsing, range check and refusal texts all work from
// this table.
constexpr fitting_key fitting_keys[] = {
    {kind::elbow, "angle", &karvo::fitting_bend_angle_range, &system_fitting::angle},
    {kind::elbow, "r", &karvo::fitting_radius_range, &system_fitting::radius},
    {kind::miter, "angle", &karvo::fitting_bend_angle_range, &system_fitting::angle},
    {kind::tee_branch, "angle", &karvo::fitting_tee_angle_range, &system_fitting::angle},
};

// The kind's keys as a refusal lists them ("angle, r"); empty: it takes none.
std::string keys_of(kind k) {
    std::string list;
    for (const fitting_key& f : fitting_keys)
        if (f.what == k) list += (list.empty() ? "" : ", ") + std::string(f.key);
    return list;
}

// The comparison is exact, so the caller passes the key in lower case. Null means that this kind
// does not take the key, even if another kind does.
const fitting_key* key_named(kind k, const std::string& key) {
    for (const fitting_key& f : fitting_keys)
        if (f.what == k && key == f.key) return &f;
    return nullptr;
}

bool takes_value(kind k) { return k == kind::coefficient || k == kind::pressure_drop; }

// Every kind as a refusal lists them: "C=K, dp=drop, elbow, ...".
std::string kinds_listed() {
    std::string list;
    // Walks the enum by number, which requires the kinds to run from 0 to kinds - 1 without gaps.
    for (int k = 0; k < system_fitting::kinds; ++k) {
        const kind what = static_cast<kind>(k);
        list += (list.empty() ? "" : ", ") + std::string(karvo::fitting_name(what)) +
                (takes_value(what) ? (what == kind::coefficient ? "=K" : "=drop") : "");
    }
    return list;
}

// The name of a design limit's option ("max-friction: ...") as its column.
std::string as_column(std::string error) {
    // Only the part before the first colon changes, so hyphens and minus signs in the message
    // itself stay. Without a colon, find gives npos and std::min limits the replacement to the
    // whole text.
    const std::size_t colon = error.find(':');
    std::replace(error.begin(), error.begin() + static_cast<std::ptrdiff_t>(std::min(colon, error.size())), '-', '_');
    return error;
}

// One row read: its section, or the reason it has none.
struct row_read {
    karvo::system_section section;
    std::string error;
    std::vector<std::string> warnings;
};

// Reads a single row and is then discarded: out_ collects the section, error and warnings, so a
// second read would start from the first one's remains. It keeps references to the fields,
// positions, settings and defaults, which must all outlive it.
class row_reader {
public:
    row_reader(const std::vector<std::string>& fields, const int (&at)[column_count], const karvo::duct_settings& s,
               const system_defaults& d)
        : fields_(fields), at_(at), settings_(s), units_(s.units), defaults_(d) {}

    // The section of the row, its parent left for the caller (by name).
    row_read read();

private:
    // One null stands for three cases: a column missing from the header, a row too short to reach
    // it, and a blank cell. The text returned is not trimmed, so callers that compare it trim it
    // first.
    const std::string* field(column c) const {
        if (at_[c] < 0 || at_[c] >= static_cast<int>(fields_.size())) return nullptr;
        const std::string& f = fields_[static_cast<std::size_t>(at_[c])];
        return trim_blanks(f).empty() ? nullptr : &f;
    }
    // The quantity in column c, converted to inch-pound; false after
    // setting the error.
    bool quantity(column c, int cell, double& into) {
        // Dereferences the cell without a test, so callers must have checked field(c) first.
        const quantity_read v = read_quantity(*field(c), cell, units_);
        if (!v.value) return fail(std::string(column_names[c]) + ": " + v.error);
        into = duct_to_ip(cell, *v.value, units_);
        return true;
    }
    // Keeps the first reason if it is called again, and returns false so that a bool function can
    // refuse in one statement.
    bool fail(std::string why) {
        if (out_.error.empty()) out_.error = std::move(why);
        return false;
    }
    bool read_size();
    bool read_limits(karvo::system_section& s);
    bool read_wall(karvo::system_section& s);
    bool read_fittings(karvo::system_section& s);

    const std::vector<std::string>& fields_;
    const int (&at_)[column_count];
    const karvo::duct_settings& settings_;
    karvo::duct_units units_;
    const system_defaults& defaults_;
    row_read out_;
};

// The order matters: the shape is settled before read_size, which uses it to interpret two sides,
// and the size before read_limits, which may do without limits only if a duct is given. The first
// failure ends the reading.
row_read row_reader::read() {
    karvo::system_section& s = out_.section;
    if (field(col_flow)) {
        double q = 0;
        if (!quantity(col_flow, karvo::cell_flow, q)) return out_;
        s.flow = q;
    }
    if (field(col_length)) {
        if (!quantity(col_length, karvo::cell_length, s.length)) return out_;
        // Written as a negated >= so that a value that is not a number is refused along with the
        // negative ones.
        if (!(s.length >= 0)) return fail("length: must be 0 or more"), out_;
    }
    if (field(col_shape)) {
        const std::optional<karvo::duct_shape> shape = shape_named(lower_ascii(trim_blanks(*field(col_shape))));
        if (!shape) return fail("shape: " + quoted_text(*field(col_shape)) + " is not one of round, rect, oval"), out_;
        s.shape = *shape;
    } else if (defaults_.shape) {
        s.shape = *defaults_.shape;
    }
    // The option's compression is the starting value, and a filled cell replaces it for this row
    // alone.
    s.compression_pct = settings_.compression_pct;
    if (field(col_compression)) {
        const quantity_read v = read_plain(*field(col_compression), &karvo::duct_compression_range);
        if (!v.value) return fail("compression: " + v.error), out_;
        s.compression_pct = v.value;
    }
    if (!read_size() || !read_limits(s) || !read_wall(s) || !read_fittings(s)) return out_;
    return out_;
}

bool row_reader::read_size() {
    karvo::system_section& s = out_.section;
    // Leaving s.duct unset is what marks the section as one to be designed.
    if (!field(col_size)) return true;
    const std::string text = lower_ascii(trim_blanks(*field(col_size)));
    // The text is already in lower case, so "12X8" splits like "12x8". Without an x, substr takes
    // the whole text as the only side.
    const std::size_t x = text.find('x');
    const karvo::duct_entry_range& range = duct_cell_range(karvo::cell_diameter, units_);
    double sides[2] = {0, 0};
    const std::string parts[2] = {text.substr(0, x), x == std::string::npos ? std::string() : text.substr(x + 1)};
    const int count = x == std::string::npos ? 1 : 2;
    for (int i = 0; i < count; ++i) {
        const quantity_read v = read_quantity_in(parts[i], karvo::cell_diameter, units_, range);
        if (!v.value) return fail("size: " + v.error);
        sides[i] = *v.value;
    }
    karvo::system_duct d;
    if (count == 1) {
        // A single number is a diameter, stored as both sides.
        d = {karvo::duct_shape::round, sides[0], sides[0]};
    } else {
        // Two sides with no shape from the row or the options mean a rectangle. read has already
        // put either source into s.shape, so that value can be used once one of them is known to
        // exist.
        const bool shape_given = field(col_shape) || defaults_.shape;
        if (shape_given && s.shape == karvo::duct_shape::round)
            return fail("size: " + quoted_text(*field(col_size)) + " has two sides, but the shape is round");
        // The sides are ordered, so "12x8" and "8x12" both give a = 8 and b = 12. They stay in the
        // mode's units, unlike flow and length.
        d = {shape_given ? s.shape : karvo::duct_shape::rect, std::min(sides[0], sides[1]), std::max(sides[0], sides[1])};
        // Equal sides would make a circle, so the inequality is strict.
        if (d.shape == karvo::duct_shape::oval && !(d.a < d.b))
            return fail("size: a flat oval's major axis must be longer than its minor axis");
    }
    s.duct = d;
    return true;
}

bool row_reader::read_limits(karvo::system_section& s) {
    // The row's limits, else the options'; they are needed only to design a duct.
    design_request q;
    q.settings = settings_;
    q.max_velocity = defaults_.max_velocity;
    q.max_height = defaults_.max_height;
    q.aspect_max = defaults_.aspect_max;
    // A blank cell leaves the option's value in place and counts as success; a filled one
    // overrides it for this row.
    auto take = [&](column c, int cell, std::optional<double>& into) {
        if (!field(c)) return true;
        const quantity_read r = read_quantity(*field(c), cell, units_);
        if (!r.value) return fail(std::string(column_names[c]) + ": " + r.error);
        into = *r.value;
        return true;
    };
    std::optional<double> max_friction = defaults_.max_friction;
    if (!take(col_max_friction, karvo::cell_friction, max_friction) ||
        !take(col_max_velocity, karvo::cell_velocity, q.max_velocity) ||
        !take(col_max_height, karvo::cell_diameter, q.max_height))
        return false;
    if (field(col_aspect_max)) {
        const quantity_read r = read_plain(*field(col_aspect_max), nullptr);
        if (!r.value) return fail(std::string("aspect_max: ") + r.error);
        q.aspect_max = *r.value;
    }
    // Without a friction limit no duct can be designed, so the row passes only if it gives a size.
    // Its other limits have been read and checked for form by then but are not stored.
    if (!max_friction) {
        if (s.duct) return true;
        return fail("max_friction: needed to design its duct (give --max-friction, the column, or a size)");
    }
    q.max_friction = *max_friction;
    // The limits are checked together in the mode's units, before design_limits_ip. A fault in an
    // option's value is therefore also reported against the row that uses it, under the column's
    // name.
    const std::string problem = design_limits_error(q);
    if (!problem.empty()) return fail(as_column(problem));
    s.limits = design_limits_ip(q);
    return true;
}

bool row_reader::read_wall(karvo::system_section& s) {
    std::optional<std::string> material;
    std::optional<double> roughness;
    if (field(col_material) && field(col_roughness)) return fail("give material or roughness, not both");
    // Either cell displaces both options. A row with its own roughness ignores a default material,
    // which would otherwise win inside resolve_wall.
    if (!field(col_material) && !field(col_roughness)) {
        material = defaults_.material;
        roughness = defaults_.roughness;
    } else if (field(col_material)) {
        material = lower_ascii(trim_blanks(*field(col_material)));
    } else {
        const quantity_read r = read_quantity(*field(col_roughness), roughness_quantity, units_);
        if (!r.value) return fail("roughness: " + r.error);
        roughness = r.value;
    }
    std::string id, error;
    std::vector<std::string> warnings;
    // The id is needed only to satisfy the call; the section keeps just the roughness, which
    // arrives in feet.
    if (!resolve_wall(material, roughness, units_, s.roughness, id, error, warnings)) return fail(error);
    // The options' own wall is warned of once, by the caller.
    if (field(col_material) || field(col_roughness)) out_.warnings = warnings;
    return true;
}

bool row_reader::read_fittings(karvo::system_section& s) {
    if (!field(col_fittings)) return true;
    for (const std::string& item : items_of(*field(col_fittings), ';')) {
        system_fitting fit;
        const std::string why = read_fitting(item, units_, fit);
        if (!why.empty()) return fail("fittings: " + quoted_text(item) + ": " + why);
        s.fittings.push_back(fit);
    }
    return true;
}
}  // namespace

// Takes "name", "name=value" or "name:key=value,key=value", each with an optional "*count" at the
// end. Returns an empty text on success and otherwise the reason; fit is reset first, so keys left
// out have their defaults and nothing remains from an earlier item.
std::string read_fitting(const std::string& text, karvo::duct_units units, system_fitting& fit) {
    std::string item = trimmed(text);
    fit = system_fitting{};
    // The count is cut off before anything else is parsed, so it cannot end up in the last value:
    // "elbow:r=1.5*3" leaves "elbow:r=1.5" and a count of 3.
    const std::size_t star = item.rfind('*');
    if (star != std::string::npos) {
        const std::string n = trimmed(std::string_view(item).substr(star + 1));
        // At most two digits and nothing else, so std::stoi can neither throw nor overflow. Any
        // other text becomes 0 and fails the range test below, as does "*0".
        const bool whole = !n.empty() && n.size() <= 2 && std::all_of(n.begin(), n.end(), [](char c) { return c >= '0' && c <= '9'; });
        const int count = whole ? std::stoi(n) : 0;
        if (count < 1 || count > karvo::fitting_most_counted)
            return "the count " + quoted_text("*" + n) + " is not a whole number from 1 to " +
                   std::to_string(karvo::fitting_most_counted);
        fit.count = count;
        item = trimmed(std::string_view(item).substr(0, star));
    }
    const std::size_t colon = item.find(':'), equals = item.find('=');
    // An equals sign belongs to the fitting only if it comes before any colon: "C=0.4" has a
    // value, while in "elbow:angle=45" the sign belongs to the key.
    const bool valued = equals != std::string::npos && (colon == std::string::npos || equals < colon);
    const std::string name = trimmed(std::string_view(item).substr(0, valued ? equals : colon));
    const std::optional<kind> k = karvo::fitting_named(name);
    if (!k) return "unknown fitting " + quoted_text(name) + " (" + kinds_listed() + ")";
    fit.what = *k;
    const bool needs_value = takes_value(*k);
    const std::string shown = karvo::fitting_name(*k);
    // Catches both mismatches at once: a kind that needs a value written without one, and a kind
    // that takes none written with "=".
    if (needs_value != valued)
        return needs_value ? shown + " takes a value: " + shown + (*k == kind::coefficient ? "=0.4" : "=0.05")
                           : shown + " takes its keys after a colon";
    if (fit.count > 1 && !karvo::fitting_countable(*k)) return shown + " is one at one place: it cannot be counted";
    if (valued) {
        const std::string value = trimmed(std::string_view(item).substr(equals + 1));
        // A coefficient is a plain number without a unit and is stored as read. A pressure drop is
        // read in the mode's unit and converted to inch-pound.
        const quantity_read v = *k == kind::coefficient ? read_plain(value, nullptr)
                                                        : read_quantity(value, karvo::cell_pressure_drop, units);
        if (!v.value) return v.error;
        fit.value = *k == kind::coefficient ? *v.value : duct_to_ip(karvo::cell_pressure_drop, *v.value, units);
        return {};
    }
    if (colon == std::string::npos) return {};
    const std::string keys = keys_of(*k);
    // Empty items are skipped, so a trailing comma does no harm. A key given twice is set twice,
    // and the later value stands.
    for (const std::string& pair : items_of(std::string_view(item).substr(colon + 1), ',')) {
        const std::size_t eq = pair.find('=');
        const std::string key = lower_ascii(trim_blanks(std::string_view(pair).substr(0, eq)));
        if (keys.empty()) return shown + " takes no keys";
        const fitting_key* known = key_named(*k, key);
        if (!known) return "unknown key " + quoted_text(key) + " (" + keys + ")";
        // The example value is the key's default.
        if (eq == std::string::npos) return key + " takes a value: " + key + "=" + shortest_text(system_fitting{}.*known->into);
        const quantity_read v = read_plain(std::string_view(pair).substr(eq + 1), known->range);
        if (!v.value) return key + ": " + v.error;
        // The arrow binds tighter than .*, so this assigns to the member of fit that the table row
        // points to.
        fit.*known->into = *v.value;
    }
    return {};
}

system_input read_system(int fd, const std::string& name, char delimiter, const karvo::duct_settings& settings,
                         const system_defaults& defaults) {
    system_input in;
    csv_reader reader(fd, delimiter, [] { return interrupted(); });
    // Clears the sections so that a refused file never hands on part of a system. An empty reason
    // is used for an interrupt, which the caller has to test for itself.
    auto refuse = [&](const std::string& why) {
        in.error = why;
        in.sections.clear();
        return in;
    };
    csv_reader::status st = reader.next(in.header);
    // Tested before the status, because an interrupted read could otherwise be reported as an
    // error or as an empty file.
    if (interrupted()) return refuse("");
    if (st == csv_reader::status::read_error) return refuse("cannot read " + name + ": " + std::strerror(errno));
    if (st == csv_reader::status::end) return refuse(name + ": no sections");
    int at[column_count];
    const std::string unreadable = find_columns(in.header, column_names, column_count, at);
    if (!unreadable.empty()) return refuse(name + ": " + unreadable);
    if (at[col_section] < 0) return refuse(name + ": the header has no section column");
    // A compression column counts even if all its cells are blank.
    in.compressed = settings.compression_pct || at[col_compression] >= 0;
    // Can only be set once the header is read, since the limit is the header's width plus a small
    // excess; that excess lets a row that is too long be noticed.
    reader.limit_fields(in.header.size() + csv_reader::extra_fields_kept);

    // Every row first: a section may leave from one further down the file.
    std::vector<std::string> fields;
    std::vector<std::string> problems;  // a record's own fault, by row
    while ((st = reader.next(fields)) == csv_reader::status::record) {
        if (reader.blank_record(fields, in.header.size())) continue;
        std::string problem = reader.problem();
        // A fault from the reader itself takes precedence over the field count. Rows with too few
        // fields are accepted, and their missing cells read as blank.
        if (problem.empty() && reader.field_count() > in.header.size())
            problem = std::to_string(reader.field_count()) + " fields where the header has " +
                      std::to_string(in.header.size());
        // Blank records are skipped, so a row's index does not give its place in the file; the
        // line number is stored beside it for the messages.
        in.lines.push_back(reader.line());
        in.rows.push_back(fields);
        problems.push_back(problem);
    }
    if (interrupted()) return refuse("");
    if (st == csv_reader::status::read_error) return refuse("cannot read " + name + ": " + std::strerror(errno));
    if (in.rows.empty()) return refuse(name + ": no sections");

    auto cell = [&](std::size_t row, column c) {
        const int i = at[c];
        return i >= 0 && i < static_cast<int>(in.rows[row].size()) ? trimmed(in.rows[row][static_cast<std::size_t>(i)])
                                                                   : std::string();
    };
    // The first row of each name.
    std::unordered_map<std::string, std::size_t> first_of;
    // emplace does not replace an existing entry, so a repeated name keeps its first row, which
    // the check for duplicates below depends on. Blank names enter too, but their rows are refused
    // later.
    for (std::size_t r = 0; r < in.rows.size(); ++r) first_of.emplace(cell(r, col_section), r);

    // Each row either adds one section or refuses the file, so a section's index equals its row's
    // index. That is why a row number from first_of can serve directly as a parent.
    in.sections.reserve(in.rows.size());
    for (std::size_t r = 0; r < in.rows.size(); ++r) {
        const std::string section = cell(r, col_section);
        const std::string where = "line " + std::to_string(in.lines[r]) + ": ";
        const std::string who = where + "section " + quoted_text(section) + ": ";
        if (!problems[r].empty()) return refuse(where + problems[r]);
        if (section.empty()) return refuse(where + "section: missing");
        const std::size_t first = first_of[section];
        if (first != r) return refuse(who + "the name is given twice (first on line " + std::to_string(in.lines[first]) + ")");
        row_read row = row_reader(in.rows[r], at, settings, defaults).read();
        if (!row.error.empty()) return refuse(who + row.error);
        const std::string from = cell(r, col_from);
        if (!from.empty()) {
            // Finds rows further down as well as those above. A section that names itself or
            // closes a loop passes here; loops come to light in the sizing. A blank cell leaves
            // the parent at its default.
            const auto parent = first_of.find(from);
            if (parent == first_of.end()) return refuse(who + "from: no section is named " + quoted_text(from));
            row.section.parent = static_cast<int>(parent->second);
        }
        for (const std::string& w : row.warnings) in.warnings.push_back(who + w);
        in.names.push_back(section);
        in.sections.push_back(std::move(row.section));
    }
    return in;
}
