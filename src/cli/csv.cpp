/*
 * Reads delimited text one record at a time through a fixed buffer, quotes single fields for
 * writing, and matches header names to column positions. The bytes come in through peek(), which
 * alone calls read(); get() consumes one and counts lines, and next() builds a record from the
 * two. End of input and a read error stay set once met, so a later call reports them again without
 * another read. The text goes into the caller's vector, while the record's line, field count and
 * problem stay in the reader until next() is called again.
 */
#include "cli/csv.hpp"

#include "cli/numbers.hpp"

#include <algorithm>

#include <cerrno>
#include <unistd.h>

// The descriptor is borrowed: the class does not close it.
csv_reader::csv_reader(int fd, char delimiter, std::function<bool()> interrupted)
    : fd_(fd), delimiter_(delimiter), interrupted_(std::move(interrupted)) {}

int csv_reader::peek() {
    while (pos_ == len_) {
        if (eof_ || error_) return -1;
        ssize_t n = ::read(fd_, buffer_, sizeof buffer_);
        if (n < 0 && errno == EINTR) {
            // With eof_ set, the continue leads to the -1 at the top of the loop; otherwise the
            // read is tried again. An empty interrupted_ means retry.
            if (interrupted_ && interrupted_()) eof_ = true;
            continue;
        }
        if (n < 0) error_ = true;
        if (n == 0) eof_ = true;
        if (n <= 0) return -1;
        pos_ = 0;
        len_ = static_cast<std::size_t>(n);
        bytes_read_ += n;
    }
    // The cast keeps byte 0xFF at 255, distinct from the -1 for no more input.
    return static_cast<unsigned char>(buffer_[pos_]);
}

int csv_reader::get() {
    int c = peek();
    if (c >= 0) ++pos_;
    if (c == '\n') ++line_;
    // A lone CR ends a line too; a CR before an LF is counted with the LF.
    if (c == '\r' && peek() != '\n') ++line_;
    return c;
}

void csv_reader::append(std::string& field, char c) {
    if (field.size() < max_field_bytes) {
        field += c;
    } else if (problem_.empty()) {
        // The excess bytes are dropped but reading goes on to the record's end, so the next record
        // still starts in the right place.
        problem_ = "a field longer than 1 MiB";
    }
}

csv_reader::status csv_reader::next(std::vector<std::string>& fields) {
    fields.clear();
    problem_.clear();
    if (!started_) {
        started_ = true;
        if (peek() == 0xEF) {  // a byte-order mark: EF BB BF
            get();
            if (peek() == 0xBB) get();
            if (peek() == 0xBF) get();
        }
    }
    // Comments and empty lines.
    for (;;) {
        int c = peek();
        if (c == '#') {
            while ((c = get()) >= 0 && c != '\n' && c != '\r') {}
            if (c == '\r' && peek() == '\n') get();
        } else if (c == '\n' || c == '\r') {
            get();
            if (c == '\r' && peek() == '\n') get();
        } else {
            break;
        }
    }
    if (peek() < 0) return error_ ? status::read_error : status::end;

    record_line_ = line_;
    fields.emplace_back();
    field_count_ = 1;
    // Past the limit the fields are read into one scratch field, never kept.
    std::string scratch;
    bool quoted = false, in_quotes = false;
    for (;;) {
        int c = get();
        if (c < 0) {
            if (in_quotes && problem_.empty()) problem_ = "a quoted field left open at the end of the input";
            break;
        }
        // With a limit of 2, a,b,c,d leaves a and b in fields and a count of 4; c and d pass
        // through scratch. The reference is taken anew for each byte because emplace_back() may
        // move the strings.
        std::string& field = field_count_ > fields.size() ? scratch : fields.back();
        if (in_quotes) {
            if (c == '"') {
                if (peek() == '"') {
                    get();
                    append(field, '"');
                } else {
                    in_quotes = false;
                }
            } else {
                append(field, static_cast<char>(c));
            }
        } else if (c == delimiter_) {
            if (++field_count_ <= max_fields_) fields.emplace_back();
            scratch.clear();
            quoted = false;
        } else if (c == '\n' || c == '\r') {
            if (c == '\r' && peek() == '\n') get();
            // Past the start of a field a quote is plain text, so 14" keeps its mark.
            break;
        } else if (c == '"' && field.empty() && !quoted) {
            in_quotes = quoted = true;
        } else {
            append(field, static_cast<char>(c));
        }
    }
    // A last record without a line end still counts as a record.
    return error_ ? status::read_error : status::record;
}

// 12" is written as "12""", which next() reads back as 12".
void append_csv_field(std::string& out, std::string_view field, char delimiter) {
    bool quote = false;
    for (char c : field)
        if (c == delimiter || c == '"' || c == '\n' || c == '\r') {
            quote = true;
            break;
        }
    if (!quote) {
        out += field;
        return;
    }
    out += '"';
    for (char c : field) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

// Pass the fields next() has just filled: the count and problem tested here belong to that record.
bool csv_reader::blank_record(const std::vector<std::string>& fields, std::size_t header_fields) const {
    return problem_.empty() && field_count_ <= header_fields &&
           std::all_of(fields.begin(), fields.end(), [](const std::string& f) { return f.empty(); });
}

// The names must be given in lower case, since only the header's side is lowered. When a column is
// found twice, at is left partly filled.
std::string find_columns(const std::vector<std::string>& header, const char* const* names, int count, int* at) {
    std::fill(at, at + count, -1);
    for (std::size_t i = 0; i < header.size(); ++i) {
        const std::string name = lower_ascii(trim_blanks(header[i]));
        for (int c = 0; c < count; ++c)
            if (name == names[c]) {
                if (at[c] >= 0) return std::string("the header has two ") + names[c] + " columns";
                at[c] = static_cast<int>(i);
            }
    }
    return {};
}
