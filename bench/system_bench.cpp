// karvo system over generated systems of 100,000 sections, every one
// design-sized, measured from outside (wall time, peak resident memory),
// against karvo batch designing as many rows of the same flows. Prints one
// line per figure with its target.
//
//   bench/system_bench build/karvo [SECTIONS]
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

namespace {
using clock_type = std::chrono::steady_clock;

struct run_figures {
    double seconds;
    double peak_mib;
    int status;
};

// Runs karvo on a file, its output to another; its time and peak memory.
run_figures run(const char* karvo, const char* command, const std::string& in, const std::string& out) {
    const bool system = std::string(command) == "system";
    const auto start = clock_type::now();
    const pid_t pid = fork();
    if (pid == 0) {
        if (system)
            execl(karvo, karvo, command, in.c_str(), "-o", out.c_str(), "--max-friction", "0.1", "--format", "csv",
                  static_cast<char*>(nullptr));
        else
            execl(karvo, karvo, command, in.c_str(), "-o", out.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    return {std::chrono::duration<double>(clock_type::now() - start).count(),
            static_cast<double>(usage.ru_maxrss) / 1024.0, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

// Trees of 100 sections under the fan, each section leaving from the one
// half its number in the tree (a binary tree), every one an outlet of 50
// to 150 CFM, an elbow on every third; or one chain, each section leaving
// from the one before, 1000 CFM leaving at its end. The same flows as a
// batch schedule to design.
void write_files(const std::string& system, const std::string& chain, const std::string& batch, long count) {
    std::mt19937_64 rng(2026);
    std::uniform_real_distribution<double> u(50, 150);
    std::FILE* s = std::fopen(system.c_str(), "w");
    std::FILE* c = std::fopen(chain.c_str(), "w");
    std::FILE* b = std::fopen(batch.c_str(), "w");
    if (!s || !c || !b) std::exit(1);
    std::fprintf(s, "section,from,flow,length,fittings\n");
    std::fprintf(c, "section,from,flow,length,fittings\n");
    std::fprintf(b, "tag,flow,max_friction\n");
    for (long i = 0; i < count; ++i) {
        const double flow = u(rng);
        const long tree = i / 100, k = i % 100;
        const char* fitting = i % 3 == 2 ? "elbow" : "";
        if (k == 0) std::fprintf(s, "s%ld,,%.1f,20,%s\n", i, flow, fitting);
        else std::fprintf(s, "s%ld,s%ld,%.1f,20,%s\n", i, tree * 100 + (k - 1) / 2, flow, fitting);
        const char* outlet = i == count - 1 ? "1000" : "";
        if (i == 0) std::fprintf(c, "s0,,%s,20,%s\n", outlet, fitting);
        else std::fprintf(c, "s%ld,s%ld,%s,20,%s\n", i, i - 1, outlet, fitting);
        std::fprintf(b, "d%ld,%.1f,0.1\n", i, flow);
    }
    std::fclose(s);
    std::fclose(c);
    std::fclose(b);
}
}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: system_bench build/karvo [SECTIONS]\n");
        return 2;
    }
    const long count = argc > 2 ? std::atol(argv[2]) : 100000;
    char dir_template[] = "/tmp/karvo-system-bench-XXXXXX";
    const std::string dir = mkdtemp(dir_template);
    const std::string system = dir + "/system.csv", chain = dir + "/chain.csv", batch = dir + "/batch.csv";
    write_files(system, chain, batch, count);
    const run_figures b = run(argv[1], "batch", batch, dir + "/batch.out");
    const run_figures t = run(argv[1], "system", system, dir + "/system.out");
    const run_figures c = run(argv[1], "system", chain, dir + "/chain.out");
    // A drawing of 2,000 sections: the first 20 trees.
    const std::string small = dir + "/small.csv";
    std::system(("head -n 2001 '" + system + "' > '" + small + "'").c_str());
    const auto svg_start = clock_type::now();
    const int svg_status = std::system(("'" + std::string(argv[1]) + "' system '" + small + "' --max-friction 0.1 --svg '" +
                                        dir + "/small.svg' > /dev/null").c_str());
    const double svg_s = std::chrono::duration<double>(clock_type::now() - svg_start).count();
    std::system(("rm -rf '" + dir + "'").c_str());

    const double tree_ratio = t.seconds / b.seconds, chain_ratio = c.seconds / b.seconds;
    const double peak = t.peak_mib > c.peak_mib ? t.peak_mib : c.peak_mib;
    std::printf("sections                       %ld (exit statuses %d %d %d)\n", count, b.status, t.status, c.status);
    std::printf("karvo batch, designing          %.3f s, %.1f MiB\n", b.seconds, b.peak_mib);
    std::printf("karvo system, trees of 100      %.3f s, %.1f MiB\n", t.seconds, t.peak_mib);
    std::printf("karvo system, one chain         %.3f s, %.1f MiB\n", c.seconds, c.peak_mib);
    std::printf("trees / batch                   %.2f   (target at most 3)   %s\n", tree_ratio, tree_ratio <= 3 ? "ok" : "MISSED");
    std::printf("chain / batch                   %.2f   (target at most 3)   %s\n", chain_ratio, chain_ratio <= 3 ? "ok" : "MISSED");
    std::printf("a drawing of 2,000 sections     %.3f s   (target under 1)   %s\n", svg_s, svg_s < 1 && svg_status == 0 ? "ok" : "MISSED");
    std::printf("system peak resident memory     %.1f MiB (target at most 256)  %s\n", peak, peak <= 256 ? "ok" : "MISSED");
    return b.status == 0 && t.status == 0 && c.status == 0 ? 0 : 1;
}
