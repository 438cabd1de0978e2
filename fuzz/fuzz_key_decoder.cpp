// Any bytes at any timing through the key decoder. A byte 0xFE followed by
// n means n milliseconds of silence; every other byte is terminal input.
#include "console/terminal/key_decoder.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    key_decoder d(25);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0xFE && i + 1 < size) {
            d.elapse(data[++i]);
        } else {
            d.feed(data[i]);
        }
        int left = d.ms_to_timeout();
        if (left < 0 || left > 25) std::abort();
        while (d.has_word()) d.pop_word();
    }
    d.elapse(1000);
    // After enough silence nothing may be left waiting.
    if (d.waiting()) std::abort();
    return 0;
}
