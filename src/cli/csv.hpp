// CSV as RFC 4180 has it, streamed: a reader that hands out one record at
// a time from a file descriptor, and the quoting of a written field.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class csv_reader {
public:
    // Fields are split at delimiter. A UTF-8 byte-order mark at the start
    // is skipped; records end at LF, CRLF or CR; a line that starts with
    // '#' is a comment and a line with nothing on it is skipped; quoted
    // fields may hold delimiters, doubled quotes and line ends. A read
    // interrupted by a signal ends the input when interrupted() says so.
    csv_reader(int fd, char delimiter, std::function<bool()> interrupted);

    enum class status { record, end, read_error };
    // The next record into fields (cleared first).
    status next(std::vector<std::string>& fields);
    // Keeps at most n fields of a record; the rest are counted, not stored
    // (a record of far more fields than its header is refused whole).
    void limit_fields(std::size_t n) { max_fields_ = n; }
    // How many fields the last record had, those not stored included.
    std::size_t field_count() const { return field_count_; }
    // The line the last record began on (1 for the first line).
    long line() const { return record_line_; }
    // What was wrong with the last record, if anything: a quote left open
    // at the end of the input, or a field over max_field_bytes.
    const std::string& problem() const { return problem_; }
    long long bytes_read() const { return bytes_read_; }

    static constexpr std::size_t max_field_bytes = 1 << 20;
    // A record may have this many fields more than its header before it
    // is refused unread, so that one line of delimiters cannot fill the
    // memory: what limit_fields() is given beyond the header's.
    static constexpr std::size_t extra_fields_kept = 1000;

    // Whether the last record is a blank line as a spreadsheet leaves
    // them: delimiters alone, no more fields than the header's, nothing
    // wrong with it.
    bool blank_record(const std::vector<std::string>& fields, std::size_t header_fields) const;

private:
    int get();  // the next byte, or -1 at the end (or an error)
    int peek();
    void append(std::string& field, char c);

    int fd_;
    char delimiter_;
    std::function<bool()> interrupted_;
    char buffer_[1 << 16];
    std::size_t pos_ = 0, len_ = 0;
    bool eof_ = false, error_ = false, started_ = false;
    long line_ = 1, record_line_ = 0;
    long long bytes_read_ = 0;
    std::string problem_;
    std::size_t max_fields_ = static_cast<std::size_t>(-1), field_count_ = 0;
};

// Finds each of the count named columns in a header, names matched in any
// case with the blanks around them ignored: at[c] is the position of
// names[c], or -1. Why the header cannot be read so ("the header has two
// flow columns"), or empty.
std::string find_columns(const std::vector<std::string>& header, const char* const* names, int count, int* at);

// Appends field to out, quoted when it holds the delimiter, a quote or a
// line end (quotes inside doubled).
void append_csv_field(std::string& out, std::string_view field, char delimiter);
