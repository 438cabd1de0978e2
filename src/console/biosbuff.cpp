#include "console/biosbuff.hpp"

#include <cstring>

namespace {
constexpr int head_off = 0x1A, tail_off = 0x1C, first_slot = 0x1E, past_slot = 0x3E;

// The BIOS data area from 0040:0000 to the end of the type-ahead buffer,
// as bytes; its words are put together and taken apart byte by byte, low
// byte first as on the PC, whatever the machine's own byte order.
std::uint8_t data_area[past_slot] = {};

std::uint16_t word_at(int offset) {
    return static_cast<std::uint16_t>(data_area[offset] | data_area[offset + 1] << 8);
}
void set_word(int offset, std::uint16_t w) {
    data_area[offset] = static_cast<std::uint8_t>(w & 0xFF);
    data_area[offset + 1] = static_cast<std::uint8_t>(w >> 8);
}

// The head and tail words: where the next keystroke is taken off and put on.
std::uint16_t head() { return word_at(head_off); }
std::uint16_t tail() { return word_at(tail_off); }

std::uint16_t next_slot(std::uint16_t off) {
    off = static_cast<std::uint16_t>(off + 2);
    return off == past_slot ? first_slot : off;
}

struct init_area {
    init_area() { bios_keyboard_reset(); }
} init_area_once;
}  // namespace

void bios_keyboard_reset() {
    std::memset(data_area, 0, sizeof data_area);
    set_word(head_off, first_slot);
    set_word(tail_off, first_slot);
}

bool bios_keyboard_full() {
    return static_cast<std::uint16_t>(tail() + 2) == head() || (tail() == past_slot - 2 && head() == first_slot);
}

bool bios_keyboard_put(std::uint16_t word) {
    if (bios_keyboard_full()) return false;
    set_word(tail(), word);
    set_word(tail_off, next_slot(tail()));
    return true;
}

bool bios_keyboard_waiting() { return head() != tail(); }

std::uint16_t bios_keyboard_peek() { return word_at(head()); }

std::uint16_t bios_keyboard_take() {
    std::uint16_t w = word_at(head());
    set_word(head_off, next_slot(head()));
    return w;
}

std::uint16_t bios_data_word(int offset) { return word_at(offset); }

// The program has one thread: the backends fill the buffer only inside the
// calculator's own calls (poll_input, wait_input), never while this runs,
// so the tail cannot move under it.
void stuffkey(int k) {
    std::uint16_t word = (k & 0x80) ? static_cast<std::uint16_t>((k & 0x7F) << 8) : static_cast<std::uint16_t>(k);
    bios_keyboard_put(word);
}

void clear_biosbuff() { set_word(head_off, tail()); }
