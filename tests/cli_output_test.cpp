// Where karvo's output goes, through its real streams: what stands at an
// -o path is written through and never replaced, a killed run leaves
// nothing behind, every failed write is reported, and signals, memory and
// hostile records end a run as a user expects.
#include "files.hpp"
#include "process_run.hpp"
#include "recorded_pane.hpp"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <thread>

namespace {
// KARVO_PATH is a macro set outside this code. The tests run that program as a child, since exit
// by signal, open descriptors and memory limits can only be seen from outside the process.
const std::string karvo_path = KARVO_PATH;
// Two good rows, short enough to fit in a pipe at once. Most file tests compare the result with
// what batch writes for the same rows on standard output.
const std::string schedule = "flow,friction\n1000,0.1\n2000,0.2\n";




// Uses lstat, which does not follow a link, so a link is reported as a link and not as its target.
// A path that cannot be examined gives 0, which matches none of the S_IF kinds.
mode_t kind_of(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? (st.st_mode & S_IFMT) : 0;
}

// Making device nodes needs root's rights, and root also passes by folder permissions, so some
// tests skip or lower their rights by this answer.
bool root() { return ::geteuid() == 0; }

// What karvo batch writes of the schedule on standard output.
std::string sized_schedule() { return run_process(karvo_path, {"batch"}, schedule).out; }
}  // namespace

TEST(OutputFile, ALinkIsFollowedAndStays) {
    temp_dir dir;
    write_file(dir.path + "/in.csv", schedule);
    write_file(dir.path + "/real.csv", "old\n");
    // The target is a bare name, which the system resolves from the link's own folder and not from
    // the folder the test runs in.
    ASSERT_EQ(::symlink("real.csv", (dir.path + "/link.csv").c_str()), 0);
    process_result r = run_process(karvo_path, {"batch", dir.path + "/in.csv", "-o", dir.path + "/link.csv"});
    EXPECT_EQ(r.status, 0) << r.err;
    // Writing a new file and renaming it over the given path would leave a regular file here and
    // the old text in real.csv.
    EXPECT_EQ(kind_of(dir.path + "/link.csv"), static_cast<mode_t>(S_IFLNK));
    EXPECT_EQ(file_text(dir.path + "/real.csv"), sized_schedule());
    // A link to a file not yet made makes it.
    ASSERT_EQ(::symlink("new.csv", (dir.path + "/ahead.csv").c_str()), 0);
    r = run_process(karvo_path, {"batch", dir.path + "/in.csv", "-o", dir.path + "/ahead.csv"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(kind_of(dir.path + "/ahead.csv"), static_cast<mode_t>(S_IFLNK));
    EXPECT_EQ(file_text(dir.path + "/new.csv"), sized_schedule());
    // The list must match exactly, so a temporary file left in the folder fails the test too.
    EXPECT_EQ(folder_entries(dir.path),
              (std::vector<std::string>{"ahead.csv", "in.csv", "link.csv", "new.csv", "real.csv"}));
}

TEST(OutputFile, AFifoIsWrittenToItsReader) {
    temp_dir dir;
    const std::string fifo = dir.path + "/pipe";
    write_file(dir.path + "/in.csv", schedule);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The test holds it open to read (and, so that no open waits, to write).
    const int reader = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    // The child ends before the test reads anything, so its whole output has to wait in the pipe's
    // buffer. The two rows of the schedule fit easily.
    process_result r = run_process(karvo_path, {"batch", dir.path + "/in.csv", "-o", fifo});
    std::string got;
    char buf[4096];
    // The test's own descriptor can also write, so the pipe never reports its end. The loop stops
    // when the empty pipe makes the nonblocking read return -1.
    for (ssize_t n; (n = ::read(reader, buf, sizeof buf)) > 0;) got.append(buf, static_cast<std::size_t>(n));
    ::close(reader);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(got, sized_schedule());
    // The path is still a pipe, so the output went into it and no regular file took its place.
    EXPECT_EQ(kind_of(fifo), static_cast<mode_t>(S_IFIFO));
    EXPECT_EQ(folder_entries(dir.path), (std::vector<std::string>{"in.csv", "pipe"}));
}

TEST(OutputFile, DevicesAreWrittenInPlaceAndTheirErrorsReported) {
    if (!root()) GTEST_SKIP() << "making device nodes needs root";
    temp_dir dir;
    write_file(dir.path + "/in.csv", schedule);
    // The test's own nodes for the kernel's null and full devices.
    const struct { const char* name; unsigned minor; int status; const char* err; } cases[] = {
        {"null", 3, 0, ""},
        {"full", 7, 2, "/full: No space left on device\n"},
    };
    // The null device accepts all output and gives status 0. The full device fails each write for
    // want of space, which must come out as status 2.
    for (const auto& c : cases) {
        const std::string node = dir.path + "/" + c.name;
        ASSERT_EQ(::mknod(node.c_str(), S_IFCHR | 0666, makedev(1, c.minor)), 0);
        process_result r = run_process(karvo_path, {"batch", dir.path + "/in.csv", "-o", node});
        EXPECT_EQ(r.status, c.status) << c.name;
        // The table's text only marks that an error is due. The expected message is built from the
        // node's path, which changes with the temporary folder.
        if (*c.err) {
            EXPECT_EQ(r.err, "karvo: cannot write " + node + ": No space left on device\n");
        } else {
            EXPECT_EQ(r.err, "");
        }
        // A run that renames a finished file onto its path would turn the node into a regular
        // file.
        EXPECT_EQ(kind_of(node), static_cast<mode_t>(S_IFCHR)) << c.name;
    }
    EXPECT_EQ(folder_entries(dir.path), (std::vector<std::string>{"full", "in.csv", "null"}));
}

TEST(OutputFile, AFileInAFolderTheUserMayNotWriteIsWrittenInPlace) {
    // As root every folder is writable: the run is made as nobody.
    temp_dir dir;
    const std::string out = dir.path + "/sized.csv";
    write_file(dir.path + "/in.csv", schedule);
    write_file(out, "old\n");
    ::chmod(out.c_str(), 0666);
    ::chmod((dir.path + "/in.csv").c_str(), 0644);
    ::chmod(dir.path.c_str(), 0555);
    // The file may be written by anyone (0666), but its folder takes no new entries (0555). No
    // temporary file can be made beside it, so the file itself must be written. A shell runs the
    // command so that setpriv can be put in front.
    std::string command = "'" + karvo_path + "' batch '" + dir.path + "/in.csv' -o '" + out + "'";
    // Both ids become 65534 and the supplementary groups are dropped, so no right of root's is
    // left to get past the folder's mode.
    if (root()) command = "setpriv --reuid=65534 --regid=65534 --clear-groups " + command;
    process_result r = run_process("/bin/sh", {"-c", command});
    ::chmod(dir.path.c_str(), 0700);
    // The folder's mode was set back before the checks, so a failed check cannot leave behind a
    // folder whose entries can't be removed.
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(file_text(out), sized_schedule());
    EXPECT_EQ(folder_entries(dir.path), (std::vector<std::string>{"in.csv", "sized.csv"}));
}

TEST(OutputFile, TheFileStandardOutputGoesToIsAppendedTo) {
    // karvo batch -o log >> log: the shell's own opening of the file is used.
    temp_dir dir;
    const std::string log = dir.path + "/log";
    write_file(dir.path + "/in.csv", schedule);
    write_file(log, "before\n");
    // O_APPEND is what the shell's >> uses: each write lands at the end of the file.
    const int fd = ::open(log.c_str(), O_WRONLY | O_APPEND);
    ASSERT_GE(fd, 0);
    child_setup setup;
    setup.stdout_fd = fd;
    process_result r = run_process(karvo_path, {"batch", dir.path + "/in.csv", "-o", log}, "", setup);
    ::close(fd);
    EXPECT_EQ(r.status, 0) << r.err;
    // The first line must survive. Emptying log, or putting a new file in its place, would lose it
    // even though the path is the one given to -o.
    EXPECT_EQ(file_text(log), "before\n" + sized_schedule());
    EXPECT_EQ(folder_entries(dir.path), (std::vector<std::string>{"in.csv", "log"}));
}

TEST(OutputFile, AKilledRunLeavesNothingBehind) {
    temp_dir dir;
    const std::string out = dir.path + "/sized.csv";
    write_file(out, "old\n");
    // child_process returns while the program still runs, so the test can feed it and choose the
    // moment to kill it.
    child_process child(karvo_path, {"batch", "-o", out});
    std::string rows = "flow,friction\n";
    for (int i = 0; i < 20000; ++i) rows += "1000,0.1\n";
    child.write_input(rows);
    // Its rows are being written into an unnamed file in the folder.
    ASSERT_TRUE(wait_for([&] { return holds_file_in(child.pid(), dir.path); }));
    child.signal(SIGKILL);
    // SIGKILL cannot be caught, so the program gets no chance to clean up. A file without a name
    // disappears by itself when its last descriptor closes.
    EXPECT_EQ(child.finish().status, 128 + SIGKILL);
    EXPECT_EQ(folder_entries(dir.path), (std::vector<std::string>{"sized.csv"}));
    // The earlier output stays whole, since an unfinished run must not touch it.
    EXPECT_EQ(file_text(out), "old\n");
}

TEST(Streams, EveryFailedWriteOfStandardOutputIsReported) {
    if (!root()) GTEST_SKIP() << "making a full device needs root";
    temp_dir dir;
    const std::string full = dir.path + "/full";
    ASSERT_EQ(::mknod(full.c_str(), S_IFCHR | 0666, makedev(1, 7)), 0);
    // The outputs range from a single version line to JSON and a batch. Short output can sit in a
    // buffer until the program ends, so a failure may show only at the last flush, and that has to
    // be checked as well.
    const std::vector<std::string> runs[] = {
        {"size", "--flow", "1000", "--friction", "0.1"},
        {"size", "--flow", "1000", "--max-friction", "0.1", "--format", "json"},
        {"--help"},
        {"size", "--help"},
        {"--version"},
        {"batch"},
    };
    for (const auto& args : runs) {
        const int fd = ::open(full.c_str(), O_WRONLY);
        ASSERT_GE(fd, 0);
        child_setup setup;
        setup.stdout_fd = fd;
        process_result r = run_process(karvo_path, args, schedule, setup);
        ::close(fd);
        EXPECT_EQ(r.status, 2) << args[0];
        // The message names standard output and the system's reason. Comparing the whole text also
        // rules out a second report of the same failure.
        EXPECT_EQ(r.err, "karvo: cannot write standard output: No space left on device\n") << args[0];
    }
}

TEST(Streams, AClosedPipeEndsTheRunQuietlyUnlessSigpipeIsIgnored) {
    const std::vector<std::string> runs[] = {{"size", "--flow", "1000", "--friction", "0.1"}, {"batch"}};
    for (const auto& args : runs)
        for (bool sigpipe_default : {true, false}) {
            // The read end is closed before the child starts, so its first write already finds a
            // pipe with no reader.
            int p[2];
            ASSERT_EQ(::pipe(p), 0);
            ::close(p[0]);
            child_setup setup;
            setup.stdout_fd = p[1];
            setup.sigpipe_default = sigpipe_default;
            process_result r = run_process(karvo_path, args, schedule, setup);
            ::close(p[1]);
            if (sigpipe_default) {
                // Under the default action the signal ends the process during the write, giving
                // 128 + 13 = 141 and no message.
                EXPECT_EQ(r.status, 128 + SIGPIPE) << args[0];
                EXPECT_EQ(r.err, "") << args[0];
            } else {
                // With the signal ignored the write itself fails as a broken pipe, and is reported
                // like other write errors.
                EXPECT_EQ(r.status, 2) << args[0];
                EXPECT_NE(r.err.find("cannot write standard output: Broken pipe\n"), std::string::npos) << r.err;
            }
        }
}

TEST(Streams, ASignalEndsABatchBlockedOnAFullPipe) {
    temp_dir dir;
    std::string rows = "flow,friction\n";
    // 100,000 rows of 9 bytes make about 900 KB of input, so the output is far larger than the
    // pipe below can hold.
    for (int i = 0; i < 100000; ++i) rows += "1000,0.1\n";
    write_file(dir.path + "/big.csv", rows);
    for (int sig : {SIGINT, SIGTERM}) {
        int p[2];
        // The pipe is asked to shrink to 4096 bytes, so that it fills at once and the child is
        // stuck in a write.
        ASSERT_EQ(::pipe(p), 0);
        ::fcntl(p[1], F_SETPIPE_SZ, 4096);
        child_setup setup;
        setup.stdout_fd = p[1];
        child_process child(karvo_path, {"batch", dir.path + "/big.csv"}, setup);
        ::close(p[1]);
        // The pipe fills and nobody reads it.
        int queued = 0;
        // FIONREAD tells how many bytes wait unread. At 4096 the pipe is full, and only then does
        // the signal test a blocked write.
        ASSERT_TRUE(wait_for([&] { return ::ioctl(p[0], FIONREAD, &queued) == 0 && queued >= 4096; }));
        child.signal(sig);
        const bool ended = wait_for([&] { return child.ended(); });
        // A child that ignored the signal is killed here, so that finish does not wait for it
        // without end. The test still fails, by ended.
        if (!ended) child.signal(SIGKILL);
        EXPECT_TRUE(ended) << sig;
        EXPECT_EQ(child.finish().status, 128 + sig);
        ::close(p[0]);
    }
}

TEST(Streams, NoExceptionLeavesTheProgram) {
#ifdef KARVO_SANITIZED
    GTEST_SKIP() << "the sanitizers' runtime cannot start under a small address space";
#endif
    // One record of 80 fields of 1 MiB each (the most a field may hold),
    // under a 64 MiB address space: the memory runs out, and the run says
    // so in one line.
    temp_dir dir;
    const std::string out = dir.path + "/sized.csv";
    write_file(out, "old\n");
    std::string record = "flow,friction\n";
    // Each field is 1,048,575 characters, one less than 1 MiB. Eighty of them come to nearly 80
    // MiB, more than the 64 MiB the child may use.
    const std::string field((1 << 20) - 1, '7');
    // Commas separate the fields and the last one ends the line, so all of it is a single record.
    for (int i = 0; i < 80; ++i) record += field + (i + 1 < 80 ? "," : "\n");
    child_setup setup;
    setup.address_space = 64ul << 20;
    process_result r = run_process(karvo_path, {"batch", "-o", out}, record, setup);
    EXPECT_EQ(r.status, 2);
    // The text must match exactly, so the runtime's own report of an uncaught exception would fail
    // here.
    EXPECT_EQ(r.err, "karvo: out of memory\n");
    EXPECT_EQ(file_text(out), "old\n");
    EXPECT_EQ(folder_entries(dir.path), (std::vector<std::string>{"sized.csv"}));
}

TEST(Streams, ARecordOfFarTooManyFieldsIsRefusedWithoutBeingKept) {
#ifdef KARVO_SANITIZED
    GTEST_SKIP() << "the sanitizers' runtime cannot start under a small address space";
#endif
    // Twenty million commas on one line, in a 64 MiB address space.
    const std::string input = "flow,friction\n" + std::string(20'000'000, ',') + "\n1000,0.1\n";
    child_setup setup;
    setup.address_space = 64ul << 20;
    process_result r = run_process(karvo_path, {"batch"}, input, setup);
    // Status 1 says that one row failed and the run went on, so the long record did not use up the
    // memory.
    EXPECT_EQ(r.status, 1) << r.err;
    // Twenty million commas separate twenty million and one fields. They are counted for the
    // message although they are not kept.
    EXPECT_NE(r.out.find(",20000001 fields where the header has 2,"), std::string::npos);
    EXPECT_NE(r.err.find("karvo: line 2: 20000001 fields where the header has 2\n"), std::string::npos) << r.err;
}
