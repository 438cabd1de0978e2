// `karvo batch`: a whole schedule of ducts from CSV, sized row by row, in
// order, streaming.
#pragma once

#include "karvo/settings.hpp"

#include <string>

enum class batch_format { csv, jsonl };

struct batch_options {
    std::string input = "-";  // a file, or - for standard input
    std::string output;       // empty: standard output
    batch_format format = batch_format::csv;
    char delimiter = ',';     // of the input and of CSV output
    karvo::duct_settings settings;   // the units of every value read and written, the air and the model
};

// Exit statuses of a run.
enum batch_status : int { batch_all_sized = 0, batch_some_refused = 1, batch_unusable = 2 };

// Runs the batch; returns its exit status (or 128 + a signal that ended it).
int run_batch(const batch_options& options);
