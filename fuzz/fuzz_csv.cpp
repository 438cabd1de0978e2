// Any bytes as a schedule through the CSV reader. Every record it hands out
// is bounded, and written back with the writer's quoting it reads back as
// the same fields.
#include "cli/csv.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {
// The reader takes a file descriptor: the bytes go through a pipe, written
// whole before reading (fuzz inputs are far below a pipe's capacity).
std::vector<std::vector<std::string>> read_all(const std::string& bytes, char delimiter, bool& clean) {
    int p[2];
    if (::pipe(p) != 0) std::abort();
    if (!bytes.empty() && ::write(p[1], bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) std::abort();
    ::close(p[1]);
    csv_reader reader(p[0], delimiter, nullptr);
    std::vector<std::vector<std::string>> records;
    std::vector<std::string> fields;
    clean = true;
    while (reader.next(fields) == csv_reader::status::record) {
        for (const std::string& f : fields)
            if (f.size() > csv_reader::max_field_bytes) std::abort();
        clean = clean && reader.problem().empty();
        records.push_back(fields);
    }
    ::close(p[0]);
    return records;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 60000) return 0;
    const char delimiter = size > 0 && data[0] % 2 ? ';' : ',';
    bool clean = true;
    const auto records = read_all(std::string(reinterpret_cast<const char*>(data), size), delimiter, clean);
    if (!clean) return 0;
    // Written back, each field quoted where it must be, the records read
    // back the same, except that a record of one empty field is an empty
    // line, which the reader skips, and a first field beginning with # or
    // a byte-order mark would change meaning: those are quoted here.
    std::string again;
    std::size_t kept = 0;
    for (const auto& record : records) {
        if (record.size() == 1 && record[0].empty()) continue;
        ++kept;
        for (std::size_t i = 0; i < record.size(); ++i) {
            if (i) again += delimiter;
            const std::string& f = record[i];
            if (i == 0 && !f.empty() && (f[0] == '#' || static_cast<unsigned char>(f[0]) == 0xEF)) {
                again += '"';
                for (char c : f) again += c == '"' ? std::string("\"\"") : std::string(1, c);
                again += '"';
            } else {
                append_csv_field(again, f, delimiter);
            }
        }
        again += '\n';
    }
    const auto back = read_all(again, delimiter, clean);
    if (!clean || back.size() != kept) std::abort();
    std::size_t k = 0;
    for (const auto& record : records) {
        if (record.size() == 1 && record[0].empty()) continue;
        if (back[k++] != record) std::abort();
    }
    return 0;
}
