#include "console/terminal/key_decoder.hpp"

#include "console/key_tables.hpp"

#include <algorithm>
#include <cstdlib>
#include <string_view>

namespace {

constexpr std::uint8_t esc = 0x1B;

bool is_param(std::uint8_t b) { return b >= 0x30 && b <= 0x3F; }
bool is_intermediate(std::uint8_t b) { return b >= 0x20 && b <= 0x2F; }
bool is_final(std::uint8_t b) { return b >= 0x40 && b <= 0x7E; }

// The two numbers of "n;m" (defaults 1 and 1); false for private forms
// (mouse reports, answers to queries).
bool read_params(std::string_view p, int& n, int& m) {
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

// The sub-th ':' part of the field-th ';' part of CSI parameters.
std::string_view part_of(std::string_view p, int field, int sub) {
    for (; field > 0; --field) {
        const std::size_t semi = p.find(';');
        if (semi == std::string_view::npos) return {};
        p.remove_prefix(semi + 1);
    }
    p = p.substr(0, p.find(';'));
    for (; sub > 0; --sub) {
        const std::size_t colon = p.find(':');
        if (colon == std::string_view::npos) return {};
        p.remove_prefix(colon + 1);
    }
    return p.substr(0, p.find(':'));
}

// The number a part spells, dflt when it is empty, -1 when it is no number.
long number_or(std::string_view s, long dflt) {
    if (s.empty()) return dflt;
    long v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return -1;
        v = std::min(v * 10 + (c - '0'), 10000000L);
    }
    return v;
}

// The kitty keyboard protocol's keypad keys that the calculator takes.
constexpr long kitty_keypad_0 = 57399, kitty_keypad_9 = 57408, kitty_keypad_point = 57409, kitty_keypad_enter = 57414;
constexpr long kitty_press = 1, kitty_repeat = 2;

// A key of the kitty keyboard protocol, CSI code[:alternates] ; mods[:event]
// ; text u (alternates and text skipped): Esc, Enter, Tab, Backspace, the
// keypad's digits, point and Enter, and the printable keys, with Alt and
// Ctrl. 0 for a release, for a repeat of any key but a printable one or
// Backspace without Alt or Ctrl (what the PC's typematic would repeat in
// typing), and for every other key.
std::uint16_t kitty_word(std::string_view params, int extra_mods) {
    long code = number_or(part_of(params, 0, 0), -1);
    const long mods = number_or(part_of(params, 1, 0), 1), event = number_or(part_of(params, 1, 1), kitty_press);
    if (code < 0 || mods < 1 || (event != kitty_press && event != kitty_repeat)) return 0;
    const int m = static_cast<int>((mods - 1) & 7) | extra_mods;
    const bool alt = m & keys::mod_alt, ctrl = m & keys::mod_ctrl, shift = m & keys::mod_shift;
    if (code >= kitty_keypad_0 && code <= kitty_keypad_9) code = '0' + (code - kitty_keypad_0);
    if (code == kitty_keypad_point) code = '.';
    if (code == kitty_keypad_enter) code = '\r';
    const bool repeats = (code >= 0x20 && code < 0x7F) || code == 0x7F;
    if (event == kitty_repeat && (!repeats || alt || ctrl)) return 0;
    if (code == 0x1B || code == '\r' || code == '\t' || code == 0x7F) {
        if (code == '\t' && shift) return keys::named_word(keys::named::backtab, 0);
        const std::uint8_t byte = static_cast<std::uint8_t>(code);
        return alt ? keys::alt_control_word(byte) : keys::ascii_word(byte);
    }
    if (code < 0x20 || code >= 0x7F) return 0;
    std::uint8_t c = static_cast<std::uint8_t>(code);
    if (ctrl) return c >= 'a' && c <= 'z' ? keys::ascii_word(static_cast<std::uint8_t>(c - 'a' + 1)) : 0;
    if (alt) return keys::alt_word(c);
    if (shift && c >= 'a' && c <= 'z') c = static_cast<std::uint8_t>(c - 'a' + 'A');
    return keys::ascii_word(c);
}

// The key of a CSI sequence; 0 when it is none.
std::uint16_t csi_word(std::string_view params, std::uint8_t final_byte, int extra_mods) {
    if (final_byte == 'u') return kitty_word(params, extra_mods);
    int n, m;
    if (!read_params(params, n, m)) return 0;
    int mods = (m > 1 ? m - 1 : 0) | extra_mods;
    switch (final_byte) {
    case '~': return keys::named_word(keys::by_tilde_number(n), mods);
    // rxvt marks Ctrl with ^, Shift with $ and both with @.
    case '^': return keys::named_word(keys::by_tilde_number(n), mods | keys::mod_ctrl);
    case '$': return keys::named_word(keys::by_tilde_number(n), mods | keys::mod_shift);
    case '@': return keys::named_word(keys::by_tilde_number(n), mods | keys::mod_ctrl | keys::mod_shift);
    case 'a': case 'b': case 'c': case 'd':  // rxvt Shift-arrows
        return keys::named_word(keys::by_final(static_cast<std::uint8_t>(final_byte - 'a' + 'A')), mods | keys::mod_shift);
    default: return keys::named_word(keys::by_final(final_byte), mods);
    }
}

// The length of a UTF-8 character from its lead byte; 0 for a byte that
// cannot lead one.
int utf8_length(std::uint8_t lead) {
    return lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3 : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
}

bool is_continuation(std::uint8_t b) { return (b & 0xC0) == 0x80; }

// The letters after ESC that open a terminal string: DCS, SOS, OSC, PM, APC.
bool opens_string(std::uint8_t b) { return b == 'P' || b == 'X' || b == ']' || b == '^' || b == '_'; }

// The 8-bit string terminator: it still ends a string (the 8-bit
// introducers start nothing).
constexpr std::uint8_t c1_st = 0x9C;
constexpr std::uint8_t bel = 0x07, can = 0x18, sub = 0x1A;

}  // namespace

void key_decoder::feed(std::uint8_t b) {
    silent_ms_ = 0;
    switch (state_) {
    case state::ground: ground(b); return;
    case state::utf8:
        if (is_continuation(b)) {
            if (--skip_ == 0) state_ = state::ground;
            return;
        }
        state_ = state::ground;  // a broken character: the byte starts anew
        ground(b);
        return;
    case state::escape: after_escape(b); return;
    case state::alt_escape:
        // ESC ESC [ or O: the sequence is a key with Alt (urxvt's and
        // PuTTY's Alt-arrows); ESC ESC then anything else is Alt-Esc.
        state_ = state::ground;
        if (b == '[' || b == 'O') {
            b == '[' ? begin_csi() : begin_ss3();
            alt_ = true;
            return;
        }
        emit(keys::alt_control_word(esc));
        ground(b);
        return;
    case state::csi: in_csi(b); return;
    case state::csi_linux:
        state_ = state::ground;
        if (b >= 'A' && b <= 'E')
            emit(keys::named_word(static_cast<keys::named>(static_cast<int>(keys::named::f1) + (b - 'A')), 0));
        return;
    case state::mouse:
        if (--skip_ == 0) state_ = state::ground;
        return;
    case state::ss3: in_ss3(b); return;
    case state::string_start:
        state_ = state::string;
        skip_ = 0;
        in_string(b);
        return;
    case state::string: in_string(b); return;
    case state::string_escape:
        // ESC \ is the string terminator; ESC and anything else ends the
        // string too, and begins a key of its own.
        if (b == '\\') {
            state_ = state::ground;
            return;
        }
        after_escape(b);
        return;
    }
}

void key_decoder::ground(std::uint8_t b) {
    if (b == esc) {
        state_ = state::escape;
    } else if (b == '\n') {
        // A line feed alone is Enter, as a terminal in the shell's modes
        // sends it (the PC's Ctrl-Enter does nothing in the calculator).
        emit(keys::ascii_word('\r'));
    } else if (b < 0x80) {
        emit(keys::ascii_word(b));
    } else if (int len = utf8_length(b)) {
        state_ = state::utf8;
        skip_ = len - 1;
    }
    // Any other byte of 0x80 and above, the C1 controls among them, is dropped.
}

void key_decoder::begin_csi() {
    state_ = state::csi;
    param_count_ = 0;
    params_lost_ = false;
}

void key_decoder::begin_ss3() {
    state_ = state::ss3;
    ss3_mods_ = 0;
}

void key_decoder::after_escape(std::uint8_t b) {
    state_ = state::ground;
    alt_ = false;
    if (b == '[') {
        begin_csi();
    } else if (b == 'O') {
        begin_ss3();
    } else if (opens_string(b)) {
        state_ = state::string_start;
        introducer_ = b;
    } else if (b == esc) {
        state_ = state::alt_escape;  // Alt-Esc, or Alt with a sequence
    } else if (b < 0x20 || b == 0x7F) {
        emit(keys::alt_control_word(b));  // Alt-Tab, Alt-Enter, Alt-Backspace; else nothing
    } else if (b >= 0x80) {
        ground(b);  // Alt with a character outside ASCII: nothing
    } else {
        emit(keys::alt_word(b));  // 0, nothing, when the PC has no such Alt key
    }
}

void key_decoder::in_csi(std::uint8_t b) {
    if (is_param(b)) {
        if (param_count_ < max_params && !params_lost_)
            params_[param_count_++] = static_cast<char>(b);
        else
            params_lost_ = true;  // swallowed to its final byte, however long
        return;
    }
    // rxvt's Shift with the editing keys ends in $ (ESC [ 7 $), which
    // is otherwise an intermediate byte.
    if (b == '$' && !params_lost_ && param_count_ > 0 && params_[0] >= '0' && params_[0] <= '9') {
        state_ = state::ground;
        emit(csi_word(std::string_view(params_, static_cast<std::size_t>(param_count_)), b, alt_ ? keys::mod_alt : 0));
        return;
    }
    if (is_intermediate(b)) {
        params_lost_ = true;
        return;
    }
    if (is_final(b)) {
        state_ = state::ground;
        if (params_lost_) return;
        if (param_count_ == 0 && b == '[') {
            state_ = state::csi_linux;
        } else if (param_count_ == 0 && b == 'M') {
            state_ = state::mouse;  // X10 mouse report: button, column, row
            skip_ = 3;
        } else {
            emit(csi_word(std::string_view(params_, static_cast<std::size_t>(param_count_)), b, alt_ ? keys::mod_alt : 0));
        }
        return;
    }
    // Broken off: drop what came, and read the byte anew.
    state_ = state::ground;
    ground(b);
}

// SS3 is how terminals send arrows and F1 to F4 in application mode; some
// put a modifier digit before the final byte.
void key_decoder::in_ss3(std::uint8_t b) {
    if (is_param(b)) {
        if (b >= '2' && b <= '9') ss3_mods_ = b - '1';
        return;
    }
    state_ = state::ground;
    const int mods = ss3_mods_ | (alt_ ? keys::mod_alt : 0);
    if (b >= 'a' && b <= 'd')  // rxvt Ctrl-arrows
        emit(keys::named_word(keys::by_final(static_cast<std::uint8_t>(b - 'a' + 'A')), mods | keys::mod_ctrl));
    else if (b == 'M')
        emit(alt_ ? keys::alt_control_word(0x0D) : keys::ascii_word(0x0D));  // keypad Enter
    else if (is_final(b))
        emit(keys::named_word(keys::by_final(b), mods));
    else
        ground(b);
}

// A terminal string ends at BEL, ST (ESC \ or the 8-bit 0x9C), CAN or SUB;
// everything before is swallowed. A 0x9C inside a UTF-8 character of the
// string is part of that character, not ST.
void key_decoder::in_string(std::uint8_t b) {
    if (skip_ > 0) {
        if (is_continuation(b)) {
            --skip_;
            return;
        }
        skip_ = 0;
    }
    if (b == bel || b == can || b == sub || b == c1_st)
        state_ = state::ground;
    else if (b == esc)
        state_ = state::string_escape;
    else if (int len = utf8_length(b))
        skip_ = len - 1;
}

void key_decoder::elapse(int ms) {
    if (state_ == state::ground) return;
    silent_ms_ += ms;
    if (silent_ms_ >= limit_ms()) time_out();
}

void key_decoder::time_out() {
    state old = state_;
    state_ = state::ground;
    silent_ms_ = 0;
    switch (old) {
    case state::escape: emit(keys::ascii_word(esc)); break;  // a lone ESC is the Esc key
    case state::alt_escape: emit(keys::alt_control_word(esc)); break;
    case state::ss3: if (ss3_mods_ == 0) emit(keys::alt_word('O')); break;
    case state::string_start: emit(keys::alt_word(introducer_)); break;  // ESC P alone is Alt-P
    default: break;  // anything incomplete is dropped
    }
}

int key_decoder::limit_ms() const {
    return state_ == state::string ? std::max(esc_delay_ms_, string_timeout_ms) : esc_delay_ms_;
}

std::uint16_t key_decoder::pop_word() {
    std::uint16_t w = words_.front();
    words_.pop_front();
    return w;
}

int key_decoder::ms_to_timeout() const {
    if (state_ == state::ground) return 0;
    int left = limit_ms() - silent_ms_;
    return left > 0 ? left : 0;
}

int esc_delay_from_env(const char* value) {
    if (!value || !*value) return 25;
    char* end = nullptr;
    long v = std::strtol(value, &end, 10);
    if (*end != '\0' || v < 0 || v > 10000) return 25;
    return static_cast<int>(v);
}
