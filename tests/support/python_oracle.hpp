// Debian's python3 with python3-fluids as a test oracle: a program run to
// its end, its standard output read back.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

// What program prints, or "" when it cannot run or fails (python3-fluids
// missing: bash tools/deps.sh installs it).
inline std::string python_output(const std::string& program, const std::string& name) {
    const std::string path = testing::TempDir() + name + ".py";
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (!f) return {};
    std::fputs(program.c_str(), f);
    std::fclose(f);
    std::FILE* p = popen(("/usr/bin/python3 " + path).c_str(), "r");
    if (!p) return {};
    std::string out;
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    return pclose(p) == 0 ? out : std::string();
}
