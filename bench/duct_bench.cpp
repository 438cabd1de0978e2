// Cost of the duct solvers, as a multiple of one pow call.
#include "karvo/duct.hpp"

#include <benchmark/benchmark.h>

#include <cmath>

// One pow call whose argument depends on the call before, as each pass of
// the solver depends on the last: the time of one call from start to result.
static void BM_pow(benchmark::State& st) {
    double y = 1000.0;
    for (auto _ : st) {
        y = std::pow(y + 1000.0, 0.3);
        benchmark::DoNotOptimize(y);
    }
}
BENCHMARK(BM_pow)->Repetitions(5);

// Independent pow calls, which the processor overlaps: a lower bound.
static void BM_pow_independent(benchmark::State& st) {
    double x = 1000.0;
    for (auto _ : st) {
        benchmark::DoNotOptimize(x);
        double r = std::pow(x, 0.3);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_pow_independent);

static void BM_diameter_startup(benchmark::State& st) {
    double q = 1000, ff = 0.1, e = 0.00075;
    for (auto _ : st) {
        benchmark::DoNotOptimize(q);
        benchmark::DoNotOptimize(duct_diameter_ff(q, ff, e));
    }
}
BENCHMARK(BM_diameter_startup)->Repetitions(5);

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
        double pow_ns = 0, solve_ns = 0, pow_free_ns = 0;
        void ReportRuns(const std::vector<Run>& runs) override {
            // The fastest repetition of each: the least disturbed by the machine.
            for (const Run& r : runs) {
                if (r.run_type != Run::RT_Iteration) continue;
                double t = r.GetAdjustedRealTime();
                if (r.run_name.function_name == "BM_pow" && (pow_ns == 0 || t < pow_ns)) pow_ns = t;
                if (r.run_name.function_name == "BM_pow_independent") pow_free_ns = t;
                if (r.run_name.function_name == "BM_diameter_startup" && (solve_ns == 0 || t < solve_ns)) solve_ns = t;
            }
            ConsoleReporter::ReportRuns(runs);
        }
    } rep;
    benchmark::RunSpecifiedBenchmarks(&rep);
    if (rep.pow_ns > 0)
        std::printf("duct_diameter_ff at the start-up duct = %.1f x pow (%.1f x overlapped pow)\n",
                    rep.solve_ns / rep.pow_ns, rep.pow_free_ns > 0 ? rep.solve_ns / rep.pow_free_ns : 0.0);
    benchmark::Shutdown();
    return 0;
}
