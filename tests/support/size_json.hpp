// karvo size run through its real streams, its JSON parsed back.
#pragma once

#include "process_run.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

// `karvo size ARGS --format json` with the program at karvo; the run must
// succeed.
inline nlohmann::json size_json(const std::string& karvo, std::vector<std::string> args) {
    args.insert(args.begin(), "size");
    args.push_back("--format");
    args.push_back("json");
    process_result r = run_process(karvo, args);
    EXPECT_EQ(r.status, 0) << r.err;
    return nlohmann::json::parse(r.out.empty() ? "{}" : r.out);
}
