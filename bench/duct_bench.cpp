// Cost of the duct solvers, as a multiple of one pow call.
#include "duct/duct.hpp"

#include <benchmark/benchmark.h>

#include <cmath>

static void BM_pow(benchmark::State& st) {
    double x = 1000.0;
    for (auto _ : st) {
        benchmark::DoNotOptimize(x);
        double r = std::pow(x, 0.3);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_pow);

static void BM_diameter_startup(benchmark::State& st) {
    double q = 1000, ff = 0.1, e = 0.00075;
    for (auto _ : st) {
        benchmark::DoNotOptimize(q);
        benchmark::DoNotOptimize(duct_diameter_ff(q, ff, e));
    }
}
BENCHMARK(BM_diameter_startup);

static void BM_diameter_sweep(benchmark::State& st) {
    // 20 x 20 flows and friction rates over the calculator's ranges.
    double qs[20], fs[20];
    for (int i = 0; i < 20; ++i) {
        qs[i] = 50.0 * std::pow(4000.0, i / 19.0);
        fs[i] = 0.01 * std::pow(1000.0, i / 19.0);
    }
    for (auto _ : st)
        for (double q : qs)
            for (double f : fs) benchmark::DoNotOptimize(duct_diameter_ff(q, f, 0.00075));
    st.SetItemsProcessed(st.iterations() * 400);
}
BENCHMARK(BM_diameter_sweep);

static void BM_rect(benchmark::State& st) {
    double d = 13.906452872, a = 6;
    for (auto _ : st) {
        benchmark::DoNotOptimize(a);
        benchmark::DoNotOptimize(duct_rect(d, a));
    }
}
BENCHMARK(BM_rect);

// Prints the solver's start-up cost as a multiple of one pow call.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    struct Ratio : benchmark::ConsoleReporter {
        double pow_ns = 0, solve_ns = 0;
        void ReportRuns(const std::vector<Run>& runs) override {
            for (const Run& r : runs) {
                if (r.benchmark_name() == "BM_pow") pow_ns = r.GetAdjustedRealTime();
                if (r.benchmark_name() == "BM_diameter_startup") solve_ns = r.GetAdjustedRealTime();
            }
            ConsoleReporter::ReportRuns(runs);
        }
    } rep;
    benchmark::RunSpecifiedBenchmarks(&rep);
    if (rep.pow_ns > 0)
        std::printf("duct_diameter_ff at the start-up duct = %.1f x pow\n", rep.solve_ns / rep.pow_ns);
    benchmark::Shutdown();
    return 0;
}
