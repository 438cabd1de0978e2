// karvo batch over a generated schedule of a million rows, measured from
// outside (wall time, peak resident memory), against sizing the same rows
// with the duct library alone in a loop. Prints one line per figure with
// its target.
//
//   bench/batch_bench build/karvo [ROWS]
#include "karvo/rules.hpp"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {
using clock_type = std::chrono::steady_clock;

struct row {
    double flow, value;
    bool by_velocity;
};

// Flows log-uniform 50 to 200000 CFM; friction rates log-uniform 0.01 to
// 10; a third of the rows by velocity instead, log-uniform 300 to 10000.
std::vector<row> make_rows(long count) {
    std::mt19937_64 rng(2026);
    std::uniform_real_distribution<double> u(0, 1);
    auto log_uniform = [&](double lo, double hi) { return lo * std::pow(hi / lo, u(rng)); };
    std::vector<row> rows;
    rows.reserve(static_cast<std::size_t>(count));
    for (long i = 0; i < count; ++i) {
        const bool by_velocity = i % 3 == 2;
        const double flow = log_uniform(50, 200000);
        rows.push_back({flow, by_velocity ? log_uniform(300, 10000) : log_uniform(0.01, 10), by_velocity});
    }
    return rows;
}

// The rows as the schedule's text gives them back: each number written
// with %.6g and read again.
std::vector<row> rows_as_written(long count) {
    std::vector<row> rows = make_rows(count);
    for (row& r : rows) {
        char text[32];
        std::snprintf(text, sizeof text, "%.6g", r.flow);
        r.flow = std::strtod(text, nullptr);
        std::snprintf(text, sizeof text, "%.6g", r.value);
        r.value = std::strtod(text, nullptr);
    }
    return rows;
}

void write_schedule(const std::string& path, const std::vector<row>& rows) {
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (!f) std::exit(1);
    std::fprintf(f, "tag,flow,friction,velocity\n");
    long n = 0;
    for (const row& r : rows) {
        if (r.by_velocity) std::fprintf(f, "D%ld,%.6g,,%.6g\n", ++n, r.flow, r.value);
        else std::fprintf(f, "D%ld,%.6g,%.6g,\n", ++n, r.flow, r.value);
    }
    std::fclose(f);
}

// What the sizer computes for a row, with the library alone: the duct,
// the next size up with its velocity and friction rate, and the panel.
double size_with_library(const std::vector<row>& rows) {
    double sink = 0;
    for (const row& r : rows) {
        double parm[6] = {r.flow, 0, 0, 0, karvo::duct_startup.length, 0};
        const int cell = r.by_velocity ? karvo::cell_velocity : karvo::cell_friction;
        parm[cell - 1] = r.value;
        duct_resize(parm, cell, karvo::duct_startup.epsi);
        const double up = duct_size_up(parm[1]);
        const double v = duct_velocity(r.flow, up);
        const karvo::duct_rect_rows rects = duct_rect_list(parm[1], karvo::duct_startup.aspect);
        sink += parm[5] + v + duct_friction(up, v, karvo::duct_startup.epsi) + rects.count;
    }
    return sink;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: batch_bench build/karvo [ROWS]\n");
        return 2;
    }
    const long count = argc > 2 ? std::atol(argv[2]) : 1000000;
    char dir_template[] = "/tmp/karvo-batch-bench-XXXXXX";
    const std::string dir = mkdtemp(dir_template);
    const std::string in = dir + "/schedule.csv", out = dir + "/sized.csv";
    // The library loop sizes the numbers the batch reads.
    std::vector<row> rows = rows_as_written(count);
    write_schedule(in, rows);
    // A child's peak memory counts what it inherited before its exec: the
    // rows are let go before the batch is started, and made again after.
    std::vector<row>().swap(rows);

    const auto batch_start = clock_type::now();
    const pid_t pid = fork();
    if (pid == 0) {
        execl(argv[1], argv[1], "batch", in.c_str(), "-o", out.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    const double batch_s = std::chrono::duration<double>(clock_type::now() - batch_start).count();
    std::system(("rm -rf '" + dir + "'").c_str());

    rows = rows_as_written(count);
    const auto lib_start = clock_type::now();
    volatile double sink = size_with_library(rows);
    (void)sink;
    const double lib_s = std::chrono::duration<double>(clock_type::now() - lib_start).count();

    const double ratio = batch_s / lib_s;
    const double peak_mb = static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB
    std::printf("rows                         %ld (exit status %d)\n", count, WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    std::printf("library alone                %.3f s, %.0f rows/s\n", lib_s, static_cast<double>(count) / lib_s);
    std::printf("karvo batch                  %.3f s, %.0f rows/s\n", batch_s, static_cast<double>(count) / batch_s);
    std::printf("batch / library              %.2f   (target at most 3)   %s\n", ratio, ratio <= 3 ? "ok" : "MISSED");
    std::printf("batch peak resident memory   %.1f MB (target under 16)  %s\n", peak_mb, peak_mb < 16 ? "ok" : "MISSED");
    return WIFEXITED(status) && WEXITSTATUS(status) <= 1 ? 0 : 1;
}
