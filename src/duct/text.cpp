#include "karvo/text.hpp"

#include <charconv>
#include <cmath>

namespace karvo {

double output_value(double v, karvo::duct_units units) {
    if (units == karvo::duct_units::ip) return v;
    char text[40];
    auto r = std::to_chars(text, text + sizeof text, v, std::chars_format::general, 15);
    double rounded = v;
    std::from_chars(text, r.ptr, rounded);
    return rounded;
}

std::string shortest_text(double v) {
    std::string text;
    append_shortest(text, v);
    return text;
}

void append_shortest(std::string& out, double v) {
    // Plain decimals for the sizes a duct has ("0.0003", not "3e-04"); an
    // exponent only far outside them, where it is shorter by far.
    char text[64];
    const double magnitude = std::fabs(v);
    const bool plain = v == 0 || (magnitude >= 1e-6 && magnitude < 1e15);
    auto r = plain ? std::to_chars(text, text + sizeof text, v, std::chars_format::fixed)
                   : std::to_chars(text, text + sizeof text, v);
    out.append(text, r.ptr);
}

namespace {
// The length of the valid UTF-8 character at the start of s that is not a
// C1 control (U+0080 to U+009F), or 0.
std::size_t printable_utf8_length(std::string_view s) {
    const auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char lead = b(0);
    const std::size_t n = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 && lead < 0xF0 ? 3 : lead >= 0xC2 && lead < 0xE0 ? 2 : 0;
    if (n == 0 || s.size() < n) return 0;
    for (std::size_t i = 1; i < n; ++i)
        if ((b(i) & 0xC0) != 0x80) return 0;
    // Overlong forms, surrogates, code points past U+10FFFF, and C1.
    if ((lead == 0xE0 && b(1) < 0xA0) || (lead == 0xED && b(1) > 0x9F) || (lead == 0xF0 && b(1) < 0x90) ||
        (lead == 0xF4 && b(1) > 0x8F) || (lead == 0xC2 && b(1) < 0xA0))
        return 0;
    return n;
}
}  // namespace

std::string printable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        std::size_t n = c >= 0x20 && c < 0x7F ? 1 : c >= 0x80 ? printable_utf8_length(text.substr(i)) : 0;
        if (n) {
            out.append(text.substr(i, n));
            i += n;
        } else {
            static constexpr char digits[] = "0123456789ABCDEF";
            out += "\\x";
            out += digits[c >> 4];
            out += digits[c & 15];
            ++i;
        }
    }
    return out;
}

std::string quoted_text(std::string_view text) { return "\"" + printable(text) + "\""; }

double output_from_ip(int cell, double v_ip, karvo::duct_units units) {
    return output_value(duct_from_ip(cell, v_ip, units), units);
}

std::string range_problem(double v, const karvo::duct_entry_range& r) {
    if (duct_in_range(v, r)) return {};
    return shortest_text(v) + " is out of range: " + r.text;
}

std::string cell_range_error(const char* name, double v, int cell, karvo::duct_units units) {
    const std::string problem = range_problem(v, duct_cell_range(cell, units));
    return problem.empty() ? problem : std::string(name) + ": " + problem;
}

}  // namespace karvo
