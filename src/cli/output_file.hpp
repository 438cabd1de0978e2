// An output file named with -o. A regular file (or a new one) is written
// whole or not at all: the text goes to an unnamed file in the target's
// folder (or, where the file system has none, a hidden temporary one) that
// is given the target's name only when complete, so an interrupted or
// failed run leaves the old file (or none) in place. Anything else at the
// path is written in place, as a shell's > would, and never replaced: a
// device, a FIFO, a file in a folder the user may not write, or the very
// file standard output already goes to. Symbolic links are followed.
#pragma once

#include <string>

class output_file {
public:
    output_file() = default;
    output_file(const output_file&) = delete;
    output_file& operator=(const output_file&) = delete;
    ~output_file() { abandon(); }

    // Opens the file to write; false with the reason in why.
    bool open(const std::string& target, std::string& why);
    int fd() const { return fd_; }
    // Whether the run is all or nothing (false: written in place).
    bool whole() const { return way_ == way::unnamed || way_ == way::hidden; }
    // Completes the file: flushes it to disk and gives it the target's
    // name; false with the reason in why (the temporary file is then
    // removed).
    bool commit(std::string& why);
    // Removes the temporary file, if any; the target is not touched.
    void abandon();

private:
    enum class way { none, unnamed, hidden, in_place, standard_output };
    // A file in the target's folder that becomes the target at commit.
    bool open_temporary(std::string& why);
    std::string target_, path_, dir_, temp_;
    int fd_ = -1;
    way way_ = way::none;
};

// Writes all of bytes to fd, retrying short writes and writes interrupted
// by a signal, until one of the run's interrupts has come; false on an
// error or an interrupt (errno says which).
bool write_all(int fd, const std::string& bytes);
