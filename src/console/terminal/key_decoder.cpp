#include "console/terminal/key_decoder.hpp"

#include "console/terminal/codepage.hpp"
#include "console/terminal/key_tables.hpp"

#include <cstdlib>

namespace {

constexpr std::uint8_t esc = 0x1B;
constexpr std::size_t max_pending = 64;

// One step of the parse: how many bytes it used (0: the sequence is not
// complete yet) and the word it gave (-1: nothing, the bytes are dropped).
struct step {
    int used;
    int word;
};
constexpr step need_more{0, -1};

bool is_param(std::uint8_t b) { return b >= 0x30 && b <= 0x3F; }
bool is_intermediate(std::uint8_t b) { return b >= 0x20 && b <= 0x2F; }
bool is_final(std::uint8_t b) { return b >= 0x40 && b <= 0x7E; }

// The two numbers of "n;m" (defaults 1 and 1); false for private forms
// (mouse reports, answers to queries).
bool read_params(const std::string& p, int& n, int& m) {
    n = 1, m = 1;
    if (!p.empty() && (p[0] == '<' || p[0] == '=' || p[0] == '>' || p[0] == '?')) return false;
    int* target = &n;
    bool any = false;
    int value = 0;
    for (char c : p) {
        if (c >= '0' && c <= '9') {
            value = value * 10 + (c - '0');
            if (value > 10000) value = 10000;
            any = true;
        } else if (c == ';') {
            if (any) *target = value;
            if (target == &m) return true;
            target = &m, value = 0, any = false;
        } else {
            return false;  // ':' sub-parameters and the like
        }
    }
    if (any) *target = value;
    return true;
}

int word_or_drop(std::uint16_t w) { return w ? w : -1; }

int csi_word(const std::string& params, std::uint8_t final_byte) {
    int n, m;
    if (!read_params(params, n, m)) return -1;
    int mods = m > 1 ? m - 1 : 0;
    switch (final_byte) {
    case '~': return word_or_drop(keys::named_word(keys::by_tilde_number(n), mods));
    // rxvt marks Ctrl with ^, Shift with $ and both with @.
    case '^': return word_or_drop(keys::named_word(keys::by_tilde_number(n), mods | keys::mod_ctrl));
    case '$': return word_or_drop(keys::named_word(keys::by_tilde_number(n), mods | keys::mod_shift));
    case '@': return word_or_drop(keys::named_word(keys::by_tilde_number(n), mods | keys::mod_ctrl | keys::mod_shift));
    case 'a': case 'b': case 'c': case 'd':  // rxvt Shift-arrows
        return word_or_drop(keys::named_word(keys::by_final(static_cast<std::uint8_t>(final_byte - 'a' + 'A')), keys::mod_shift));
    default: return word_or_drop(keys::named_word(keys::by_final(final_byte), mods));
    }
}

// ESC [ ... : CSI, and the Linux console's F1-F5 as ESC [ [ A .. E.
step parse_csi(const std::string& p, bool timed_out) {
    const int n = static_cast<int>(p.size());
    if (n >= 3 && p[2] == '[') {
        if (n < 4) return timed_out ? step{n, -1} : need_more;
        std::uint8_t f = static_cast<std::uint8_t>(p[3]);
        if (f >= 'A' && f <= 'E')
            return {4, keys::named_word(static_cast<keys::named>(static_cast<int>(keys::named::f1) + (f - 'A')), 0)};
        return {4, -1};
    }
    int i = 2;
    while (i < n && is_param(static_cast<std::uint8_t>(p[i]))) ++i;
    int params_end = i;
    while (i < n && is_intermediate(static_cast<std::uint8_t>(p[i]))) ++i;
    if (i == n) return timed_out ? step{n, -1} : need_more;
    std::uint8_t f = static_cast<std::uint8_t>(p[i]);
    if (!is_final(f)) return {i, -1};  // broken off: drop what came, parse the rest anew
    if (i != params_end) return {i + 1, -1};
    return {i + 1, csi_word(p.substr(2, static_cast<std::size_t>(params_end - 2)), f)};
}

// ESC O x: SS3, as terminals send arrows and F1-F4 in application mode;
// some put a modifier digit before x.
step parse_ss3(const std::string& p, bool timed_out) {
    const int n = static_cast<int>(p.size());
    int i = 2, mods = 0;
    while (i < n && (is_param(static_cast<std::uint8_t>(p[i])))) {
        if (p[i] >= '2' && p[i] <= '9') mods = p[i] - '1';
        ++i;
    }
    if (i == n) return timed_out ? step{2, keys::alt_word('O')} : need_more;
    std::uint8_t f = static_cast<std::uint8_t>(p[i]);
    if (f >= 'a' && f <= 'd')  // rxvt Ctrl-arrows
        return {i + 1, word_or_drop(keys::named_word(keys::by_final(static_cast<std::uint8_t>(f - 'a' + 'A')), keys::mod_ctrl))};
    if (f == 'M') return {i + 1, keys::ascii_word(0x0D)};  // keypad Enter
    if (!is_final(f)) return {i, -1};
    return {i + 1, word_or_drop(keys::named_word(keys::by_final(f), mods))};
}

// UTF-8 text: the code page 437 character, if it has one.
step parse_utf8(const std::string& p, bool timed_out) {
    const int n = static_cast<int>(p.size());
    std::uint8_t lead = static_cast<std::uint8_t>(p[0]);
    int len = lead >= 0xF8 ? 0 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
    if (len == 0) return {1, -1};
    char32_t cp = lead & (0x7F >> len);
    for (int i = 1; i < len; ++i) {
        if (i >= n) return timed_out ? step{n, -1} : need_more;
        std::uint8_t c = static_cast<std::uint8_t>(p[i]);
        if ((c & 0xC0) != 0x80) return {i, -1};
        cp = cp << 6 | (c & 0x3F);
    }
    int b = unicode_to_cp437(cp);
    return {len, b < 0 ? -1 : b};
}

step parse_one(const std::string& p, bool timed_out) {
    std::uint8_t b0 = static_cast<std::uint8_t>(p[0]);
    if (b0 != esc) {
        if (b0 < 0x80) return {1, keys::ascii_word(b0)};
        return parse_utf8(p, timed_out);
    }
    if (p.size() == 1) return timed_out ? step{1, keys::ascii_word(esc)} : need_more;
    std::uint8_t b1 = static_cast<std::uint8_t>(p[1]);
    if (b1 == '[') return parse_csi(p, timed_out);
    if (b1 == 'O') return parse_ss3(p, timed_out);
    if (b1 == 0x7F || b1 == 0x08) return {2, 0x0E00};  // Alt-Backspace
    if (b1 < 0x20) return {1, keys::ascii_word(esc)};  // Esc, then that key
    if (std::uint16_t w = keys::alt_word(b1)) return {2, w};
    return {2, -1};  // Alt with a key the PC gives nothing for
}

}  // namespace

void key_decoder::feed(std::uint8_t byte) {
    silent_ms_ = 0;
    pending_ += static_cast<char>(byte);
    parse(false);
    // No terminal sends a key this long: it is noise, dropped whole.
    if (pending_.size() > max_pending) pending_.clear();
}

void key_decoder::elapse(int ms) {
    if (pending_.empty()) return;
    silent_ms_ += ms;
    if (silent_ms_ >= esc_delay_ms_) parse(true);
}

std::uint16_t key_decoder::pop_word() {
    std::uint16_t w = words_.front();
    words_.pop_front();
    return w;
}

int key_decoder::ms_to_timeout() const {
    int left = esc_delay_ms_ - silent_ms_;
    return left > 0 ? left : 0;
}

void key_decoder::parse(bool timed_out) {
    while (!pending_.empty()) {
        step s = parse_one(pending_, timed_out);
        if (s.used == 0) return;
        if (s.word >= 0) words_.push_back(static_cast<std::uint16_t>(s.word));
        pending_.erase(0, static_cast<std::size_t>(s.used));
    }
    silent_ms_ = 0;
}

int esc_delay_from_env(const char* value) {
    if (!value || !*value) return 25;
    char* end = nullptr;
    long v = std::strtol(value, &end, 10);
    if (*end != '\0' || v < 0 || v > 10000) return 25;
    return static_cast<int>(v);
}
