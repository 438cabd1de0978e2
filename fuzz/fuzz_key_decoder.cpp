// Any bytes at any timing through the key decoder. A byte 0xFE followed by
// n means n milliseconds of silence; every other byte is terminal input.
//
// Two decoders hear the same input: one a byte at a time, taking its keys
// after every byte (a terminal read that returns one byte), the other each
// run of bytes between silences in one piece, taking its keys only before
// each silence. How the bytes were split among reads must change nothing.
#include "console/terminal/key_decoder.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {
void take_words(key_decoder& d, std::vector<std::uint16_t>& into) {
    while (d.has_word()) into.push_back(d.pop_word());
}

void check_timeout(const key_decoder& d) {
    int left = d.ms_to_timeout();
    if (left < 0 || left > key_decoder::string_timeout_ms) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    key_decoder by_byte(25), by_run(25);
    std::vector<std::uint16_t> byte_words, run_words;
    std::string run;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0xFE && i + 1 < size) {
            const int ms = data[++i];
            by_byte.elapse(ms);
            by_run.feed(run);
            run.clear();
            take_words(by_run, run_words);
            by_run.elapse(ms);
        } else {
            by_byte.feed(data[i]);
            run += static_cast<char>(data[i]);
        }
        check_timeout(by_byte);
        take_words(by_byte, byte_words);
    }
    by_run.feed(run);
    check_timeout(by_run);
    by_byte.elapse(key_decoder::string_timeout_ms);
    by_run.elapse(key_decoder::string_timeout_ms);
    take_words(by_byte, byte_words);
    take_words(by_run, run_words);
    // After enough silence nothing may be left waiting.
    if (by_byte.waiting() || by_run.waiting()) std::abort();
    if (byte_words != run_words) std::abort();
    return 0;
}
