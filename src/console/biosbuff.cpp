#include "console/biosbuff.hpp"

#include <cstring>

namespace {
constexpr int head_off = 0x1A, tail_off = 0x1C, first_slot = 0x1E, past_slot = 0x3E;

// The BIOS data area from 0040:0000 to the end of the type-ahead buffer.
alignas(2) std::uint8_t data_area[past_slot] = {};

std::uint16_t* word_at(int offset) { return reinterpret_cast<std::uint16_t*>(data_area + offset); }

std::uint16_t next_slot(std::uint16_t off) {
    off = static_cast<std::uint16_t>(off + 2);
    return off == past_slot ? first_slot : off;
}

struct init_area {
    init_area() { bios_keyboard_reset(); }
} init_area_once;
}  // namespace

std::uint16_t* nextoff = word_at(head_off);
std::uint16_t* nexton = word_at(tail_off);

void bios_keyboard_reset() {
    std::memset(data_area, 0, sizeof data_area);
    *word_at(head_off) = first_slot;
    *word_at(tail_off) = first_slot;
}

bool bios_keyboard_full() {
    std::uint16_t head = *nextoff, tail = *nexton;
    return static_cast<std::uint16_t>(tail + 2) == head || (tail == past_slot - 2 && head == first_slot);
}

bool bios_keyboard_put(std::uint16_t word) {
    if (bios_keyboard_full()) return false;
    *word_at(*nexton) = word;
    *nexton = next_slot(*nexton);
    return true;
}

bool bios_keyboard_waiting() { return *nextoff != *nexton; }

std::uint16_t bios_keyboard_peek() { return *word_at(*nextoff); }

std::uint16_t bios_keyboard_take() {
    std::uint16_t w = *word_at(*nextoff);
    *nextoff = next_slot(*nextoff);
    return w;
}

std::uint16_t bios_data_word(int offset) { return *word_at(offset); }

// The one thread that fills the buffer (the terminal reader) runs only
// between the calculator's own calls, so the tail cannot move under us.
void stuffkey(int k) {
    std::uint16_t word = (k & 0x80) ? static_cast<std::uint16_t>((k & 0x7F) << 8) : static_cast<std::uint16_t>(k);
    bios_keyboard_put(word);
}

void clear_biosbuff() { *nextoff = *nexton; }
