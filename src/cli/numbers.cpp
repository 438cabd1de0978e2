/*
 * Trims and lowers text, and turns it into a finite double through std::from_chars, which ignores
 * the locale. Trimming copies nothing: the view it returns points into the caller's characters,
 * which must outlive it.
 */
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
        // Without this test "+-5" would lose its plus and read as -5.
        if (!text.empty() && text.front() == '-') return std::nullopt;
    }
    if (text.empty()) return std::nullopt;
    double v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // from_chars stops at the first character it cannot use, so "12x" is refused by the end test;
    // it also accepts "inf" and "nan", which isfinite turns away.
    if (ec != std::errc{} || end != text.data() + text.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}



