#include "cli/numbers.hpp"

#include <charconv>
#include <cmath>

std::string_view trim_blanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

std::string lower_ascii(std::string_view text) {
    std::string t(text);
    for (char& c : t) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return t;
}

std::optional<double> parse_number(std::string_view text) {
    text = trim_blanks(text);
    if (!text.empty() && text.front() == '+') {  // from_chars takes no plus sign
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') return std::nullopt;
    }
    if (text.empty()) return std::nullopt;
    double v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc{} || end != text.data() + text.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

double output_value(double v, duct_units units) {
    if (units == duct_units::ip) return v;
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
