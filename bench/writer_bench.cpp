// Bytes the terminal writer sends: one cell in a new colour, a 9-character
// value field in a new colour, and a full 80 x 25 frame of the calculator's
// kind (blocks, text and blanks in several colours).
#include "console/terminal/writer.hpp"

#include <benchmark/benchmark.h>

namespace {
pc_screen busy_screen() {
    pc_screen s;
    for (int r = 1; r <= 25; ++r)
        for (int c = 1; c <= 80; ++c) {
            std::uint8_t ch = (c % 7 == 0) ? 0xDB : (c % 5 == 0) ? 0xC4 : static_cast<std::uint8_t>('a' + (c + r) % 26);
            std::uint8_t attr = static_cast<std::uint8_t>(((c / 10) % 8) << 4 | ((r + c / 10) % 16));
            s.at(c, r) = pc_cell{ch, attr};
        }
    return s;
}
}  // namespace

static void BM_full_frame(benchmark::State& st) {
    pc_screen s = busy_screen();
    std::size_t bytes = 0;
    for (auto _ : st) {
        screen_writer w(true);
        std::string out = w.frame(s);
        bytes = out.size();
        benchmark::DoNotOptimize(out);
    }
    st.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_full_frame);

// Bytes for one change made over and over, alternating between two
// versions (flip) so that every frame has something to send.
template <class Change>
void bytes_of_change(benchmark::State& st, Change change) {
    pc_screen s;
    screen_writer w(true);
    w.frame(s);
    std::size_t bytes = 0;
    bool flip = false;
    for (auto _ : st) {
        change(s, flip);
        flip = !flip;
        bytes = w.frame(s).size();
    }
    st.counters["bytes"] = static_cast<double>(bytes);
}

static void BM_one_cell(benchmark::State& st) {
    bytes_of_change(st, [](pc_screen& s, bool flip) {
        s.at(30, 6) = pc_cell{0xFA, static_cast<std::uint8_t>(flip ? 0x1B : 0x1E)};
    });
}
BENCHMARK(BM_one_cell);

static void BM_field(benchmark::State& st) {
    bytes_of_change(st, [](pc_screen& s, bool flip) {
        const char* text = flip ? "123456.78" : "876543.21";  // every cell changes
        for (int i = 0; i < 9; ++i)
            s.at(22 + i, 6) = pc_cell{static_cast<std::uint8_t>(text[i]), static_cast<std::uint8_t>(flip ? 0x1B : 0x1E)};
        s.col = 30, s.row = 6;
    });
}
BENCHMARK(BM_field);

BENCHMARK_MAIN();
