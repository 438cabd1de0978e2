// An output file written whole or not at all: the text goes to a temporary
// file beside the target and is renamed over it only when complete, so an
// interrupted or failed run leaves the old file (or none) in place.
#pragma once

#include <string>

class output_file {
public:
    output_file() = default;
    output_file(const output_file&) = delete;
    output_file& operator=(const output_file&) = delete;
    ~output_file() { abandon(); }

    // Creates the temporary file; false with the reason in why.
    bool open(const std::string& target, std::string& why);
    int fd() const { return fd_; }
    // Flushes it to disk and renames it over the target; false with the
    // reason in why (the temporary file is then removed).
    bool commit(std::string& why);
    // Removes the temporary file, if any; the target is not touched.
    void abandon();

private:
    std::string target_, temp_;
    int fd_ = -1;
};

// Writes all of bytes to fd, retrying short writes and reads interrupted
// by a signal unless one of the run's interrupts has come; false on error.
bool write_all(int fd, const std::string& bytes);
