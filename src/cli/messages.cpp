#include "cli/messages.hpp"

#include <cstdio>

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

void say(const std::string& message) {
    const std::string line = "karvo: " + printable(message) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
}
