// karvo batch through its real streams and files.
#include "files.hpp"
#include "process_run.hpp"
#include "pty_session.hpp"
#include "recorded_pane.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <thread>

namespace {
// Runs the batch command as a child process and checks what it writes to standard output, standard
// error and files. A schedule goes in as text or as a file, and its rows come back with results or
// an error beside the columns they brought, as delimited text or JSON lines. Exit status 0 means
// the rows were sized, 1 that some were refused, and 2 that the run could not be done at all.
// Further tests cover replacing an output file, the progress line on a terminal, and the hints and
// escapes in messages.
const std::string karvo_path = KARVO_PATH;





// A schedule as a spreadsheet with a decimal comma exports it: a BOM, `;`,
// CRLF, quoted fields, a comment, a blank line, columns in any case and
// order, extra columns, and bad rows among the good.
const std::string schedule =
    "\xef\xbb\xbfRoom;FLOW;Friction;diameter;Velocity;Material;note\r\n"
    "# level 2\r\n"
    "\"Office; north\";1000;0.1;;;;\"said \"\"urgent\"\"\"\r\n"
    "Lab;20;0.1;;;;\r\n"
    "Hall;5000;;;1200;galvanized;\r\n"
    "\r\n"
    "Store;abc;0.1;;;;\r\n"
    "Shop;2000;;16;;steel;\r\n"
    "Attic;2000;;16;;flex;\"two\r\nlines\"\r\n"
    "Roof;3000;0.2;14;;;\r\n";
}  // namespace

TEST(Batch, EveryRowInOrderWithItsErrorAndTheColumnsCarried) {
    process_result r = run_process(karvo_path, {"batch", "--delimiter", ";"}, schedule);
    EXPECT_EQ(r.status, 1);
    const std::vector<std::string> lines = lines_of(r.out);
    ASSERT_EQ(lines.size(), 9u) << r.out;  // the header and 7 rows, one of them on two lines
    // The input's header comes back in its own order and letter case, without the byte order mark,
    // and the result columns follow it.
    EXPECT_EQ(lines[0].substr(0, 56), "Room;FLOW;Friction;diameter;Velocity;Material;note;flow_");
    EXPECT_EQ(lines[0].substr(lines[0].size() - 25), ";rectangles;error;warning");
    EXPECT_EQ(lines[1].substr(0, 60), "\"Office; north\";1000;0.1;;;;\"said \"\"urgent\"\"\";1000;13.906452");
    EXPECT_EQ(lines[1].substr(lines[1].size() - 2), ";;");  // no error, no warning
    EXPECT_NE(lines[2].find(";flow: 20 is out of range: 50 \u2264 CFM \u2264 200,000"), std::string::npos) << lines[2];
    EXPECT_NE(lines[3].find(";0.0003;galvanized;28;"), std::string::npos) << lines[3];
    EXPECT_NE(lines[4].find(";\"flow: \"\"abc\"\" is not a number\""), std::string::npos) << lines[4];
    EXPECT_NE(lines[5].find("material: \"\"steel\"\" is not one of"), std::string::npos) << lines[5];
    // The split is at line feeds alone, so the carriage return inside the quoted note stays at the
    // end of this piece and the record goes on in the next.
    EXPECT_EQ(lines[6], "Attic;2000;;16;;flex;\"two\r");
    EXPECT_NE(lines[7].find("lines\";2000;16;"), std::string::npos) << lines[7];
    EXPECT_NE(lines[8].find(";give only one of friction, diameter, velocity"), std::string::npos) << lines[8];
    EXPECT_EQ(r.err,
              "karvo: 4 of 7 rows refused\n"
              "karvo: line 4: flow: 20 is out of range: 50 \u2264 CFM \u2264 200,000\n"
              "karvo: line 7: flow: \"abc\" is not a number\n"
              "karvo: line 8: material: \"steel\" is not one of pvc, galvanized, lined, flex, default, flex-stretched\n"
              "karvo: line 11: give only one of friction, diameter, velocity\n");
}

TEST(Batch, JsonLinesCarryTheInputAndTheSameResultsAsSize) {
    // The "-" stands for standard input.
    process_result r = run_process(karvo_path, {"batch", "-", "--format", "jsonl", "--delimiter", ";"}, schedule);
    EXPECT_EQ(r.status, 1);
    const std::vector<std::string> lines = lines_of(r.out);
    // Seven here against nine in the delimited output: there is no header record, and JSON escapes
    // the line break in Attic's note, which keeps a record on one line.
    ASSERT_EQ(lines.size(), 7u);
    const nlohmann::json office = nlohmann::json::parse(lines[0]);
    EXPECT_EQ(office["line"], 3);
    EXPECT_EQ(office["input"]["Room"], "Office; north");
    EXPECT_EQ(office["input"]["note"], "said \"urgent\"");
    EXPECT_TRUE(office["error"].is_null());
    // The size command is the reference: a row's result must be the same object it prints for the
    // same duct.
    const nlohmann::json alone =
        nlohmann::json::parse(run_process(karvo_path, {"size", "--flow", "1000", "--friction", "0.1", "--format", "json"}).out);
    EXPECT_EQ(office["result"], alone);
    const nlohmann::json lab = nlohmann::json::parse(lines[1]);
    // Result and error exclude each other: a refused row has a null result, a sized one a null
    // error.
    EXPECT_TRUE(lab["result"].is_null());
    EXPECT_EQ(lab["error"], "flow: 20 is out of range: 50 \u2264 CFM \u2264 200,000");
    EXPECT_EQ(nlohmann::json::parse(lines[5])["input"]["note"], "two\r\nlines");
}

TEST(Batch, TabsCommasAndTheEdgesOfAnInput) {
    process_result r = run_process(karvo_path, {"batch", "--delimiter", "tab"}, "flow\tfriction\tlength\n1000\t0.1\t50\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    ASSERT_EQ(lines_of(r.out).size(), 2u);
    // The output uses the delimiter of the input, so the carried cells and the results are both
    // separated by tabs.
    EXPECT_EQ(lines_of(r.out)[1].substr(0, 36), "1000\t0.1\t50\t1000\t13.906452872192926\t");

    // A header that cannot be used refuses the whole input with status 2; a bad row only makes the
    // status 1. A header without rows is a valid, empty schedule, even when its line end is
    // missing. A doubtful roughness is taken with a warning and leaves the status at 0.
    const struct { const char* input; int status; const char* out; const char* err; } cases[] = {
        {"", 2, "", "karvo: standard input: no header row\n"},
        {"# only a comment\n", 2, "", "karvo: standard input: no header row\n"},
        {"flow,friction\n", 0, "flow,friction,flow_cfm,", ""},
        {"flow,friction", 0, "flow,friction,flow_cfm,", ""},
        {"tag,friction\nA,0.1\n", 2, "", "karvo: standard input: the header has no flow column\n"},
        {"flow,length\n1000,10\n", 2, "", "the header has none of the friction, diameter, velocity and max_friction columns"},
        {"flow,FLOW,friction\n", 2, "", "the header has two flow columns"},
        {"flow,friction\n1000,0.1,extra\n", 1, "", "3 fields where the header has 2"},
        {"flow,friction\n1000\n", 1, "", "give one of friction, diameter, velocity"},
        {"flow,friction\n\"1000,0.1\n", 1, "", "a quoted field left open at the end of the input"},
        {"flow,friction,roughness\n1000,0.1,0.03\n", 0, "", "karvo: warning: line 2: roughness: 0.03 ft taken"},
    };
    for (const auto& c : cases) {
        r = run_process(karvo_path, {"batch"}, c.input);
        EXPECT_EQ(r.status, c.status) << c.input;
        // Searching backwards from position 0 can match only at the start, so this compares a
        // prefix and the cases need not spell out the whole header.
        EXPECT_EQ(r.out.rfind(c.out, 0), 0u) << c.input << r.out;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << c.input << r.err;
    }
    r = run_process(karvo_path, {"batch", "/nonexistent/schedule.csv"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "karvo: cannot read /nonexistent/schedule.csv: No such file or directory\n");
    r = run_process(karvo_path, {"batch", "--delimiter", "|"}, "flow|friction\n");
    EXPECT_EQ(r.status, 2);
}

TEST(Batch, OutputIsReplacedWholeOrNotAtAll) {
    temp_dir dir;
    const std::string in = dir.path + "/schedule.csv", out = dir.path + "/sized.csv";
    write_file(in, "flow,friction\n1000,0.1\n2000,0.2\n");
    write_file(out, "old\n");
    ::chmod(out.c_str(), 0640);

    // A failed run leaves the old file, and nothing beside it.
    process_result r = run_process(karvo_path, {"batch", dir.path + "/missing.csv", "-o", out});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(file_text(out), "old\n");
    // The listing is compared whole, so a temporary file left behind would show up as an extra
    // name.
    EXPECT_EQ(folder_entries(dir.path), (std::vector<std::string>{"schedule.csv", "sized.csv"}));

    // So does one ended by Ctrl-C while it waits for more input.
    {
        child_process child(karvo_path, {"batch", "-o", out});
        // The input is left open after one row, so the run stays waiting for more and cannot
        // finish before the signal.
        child.write_input("flow,friction\n1000,0.1\n");
        // The run writes into an unnamed file in the folder, which no listing shows.
        EXPECT_TRUE(wait_for([&] { return holds_file_in(child.pid(), dir.path); }));
        EXPECT_EQ(folder_entries(dir.path), (std::vector<std::string>{"schedule.csv", "sized.csv"}));
        child.signal(SIGINT);
        r = child.finish();
    }
    // By the shell's convention, 128 plus the number of the signal, and SIGINT is 2.
    EXPECT_EQ(r.status, 130);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(file_text(out), "old\n");
    EXPECT_EQ(folder_entries(dir.path), (std::vector<std::string>{"schedule.csv", "sized.csv"}));

    // A whole run replaces it, keeping its permissions.
    r = run_process(karvo_path, {"batch", in, "-o", out});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(lines_of(file_text(out)).size(), 3u);
    struct stat st {};
    ::stat(out.c_str(), &st);
    // The old file was set to 0640 above, so a replacement created with other default permissions
    // would show here.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(folder_entries(dir.path), (std::vector<std::string>{"schedule.csv", "sized.csv"}));
}

// The progress line: on a terminal, for a run longer than half a second,
// drawn on stderr and erased at the end; on a file, nothing of it. The run
// is made to last as long as the line takes to come: its output goes to a
// FIFO read slowly (64 KiB each 20 ms) until the line is there, then at once.
TEST(Batch, ProgressOnATerminalOnly) {
    temp_dir dir;
    const std::string in = dir.path + "/big.csv", fifo = dir.path + "/sized", out = dir.path + "/sized.csv";
    {
        std::ofstream f(in);
        f << "flow,friction\n";
        // Flows run from 100 to 40,099 CFM and friction rates from 0.1 to 0.9, so the rows vary
        // while the flows stay within the accepted range.
        for (int i = 0; i < 40000; ++i) f << 100 + i % 50000 << ",0." << 1 + i % 9 << "\n";
    }
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Opening the FIFO for both reading and writing does not wait for the program to open its end,
    // and this descriptor keeps a writer present, so an empty FIFO is not taken for the end of the
    // file. Non-blocking reads let the loops below go on when nothing has come.
    const int rows = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(rows, 0);
    pty_options o;
    o.args = {"batch", in, "-o", fifo};
    pty_session s(karvo_path, o);
    std::string sized;
    char buf[65536];
    // Reads at most one buffer and tells whether anything came, so it can serve both for one slow
    // read and for emptying the FIFO in a loop.
    auto take = [&] {
        const ssize_t n = ::read(rows, buf, sizeof buf);
        if (n > 0) sized.append(buf, static_cast<std::size_t>(n));
        return n > 0;
    };
    bool drawn = false;
    // Gives up after about 60 seconds of waiting, or as soon as the program has ended, so a
    // progress line that never comes fails the test instead of hanging it.
    for (int waited = 0; !drawn && waited < 60000 && !s.wait_exit(0); waited += 20) {
        take();
        // The text gathered so far is searched as well as the newest piece, because the marker may
        // be split between two reads.
        drawn = s.read_for(20).find("\rkarvo: [") != std::string::npos || s.output().find("\rkarvo: [") != std::string::npos;
    }
    EXPECT_TRUE(drawn) << s.output();
    // The FIFO must be drained while waiting: once it is full the program blocks in its write and
    // would never exit.
    while (!s.wait_exit(1))
        while (take()) {}
    // What the program wrote just before it ended is still in the FIFO and is needed for the count
    // of lines below.
    while (take()) {}
    ::close(rows);
    EXPECT_EQ(status_of(*s.wait_exit(0)), 0);
    const std::string& seen = s.output();
    // Position 0 requires that nothing was written to the terminal before the progress line.
    EXPECT_EQ(seen.rfind("\rkarvo: [", 0), 0u) << seen;
    EXPECT_NE(seen.find("% "), std::string::npos) << seen;
    EXPECT_NE(seen.find(" rows/s"), std::string::npos) << seen;
    EXPECT_EQ(seen.substr(seen.size() - 4), "\r\x1b[K");  // erased
    EXPECT_EQ(lines_of(sized).size(), 40001u);

    // The same schedule with standard error captured instead of on a terminal: not even the
    // erasing sequence may appear.
    process_result r = run_process(karvo_path, {"batch", in, "-o", out});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
}

TEST(Batch, WhatASpreadsheetLeavesAndWhatAWrongFileLooksLike) {
    // The rows of delimiters alone at the end are blank lines.
    process_result r = run_process(karvo_path, {"batch"}, "tag,flow,friction\nA,1000,0.1\n,,\n,,\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(lines_of(r.out).size(), 2u);
    // A UTF-16 file, and a file split at another delimiter, get a hint.
    std::string utf16 = "\xff\xfe";
    // Makes little-endian UTF-16 by following each ASCII character with a zero byte. The zero is
    // appended as a char; as a C string it would add nothing.
    for (char c : std::string("flow,friction\n1000,0.1\n")) utf16 += std::string(1, c) + '\0';
    // The hint about the delimiter is given only when the one in use does not occur in the header.
    // In the last case the comma is there, so the message stops at the missing column.
    const struct { std::vector<std::string> a; std::string input, says; } cases[] = {
        {{"batch"}, utf16, "karvo: standard input: the header has no flow column; the file looks like UTF-16: save it as UTF-8\n"},
        {{"batch"}, "flow;friction\n1000;0.1\n",
         "karvo: standard input: the header has no flow column; no , in the header; try --delimiter ';'\n"},
        {{"batch", "--delimiter", ";"}, "flow\tfriction\n",
         "karvo: standard input: the header has no flow column; no ; in the header; try --delimiter tab\n"},
        {{"batch"}, "tag,friction\n", "karvo: standard input: the header has no flow column\n"},
    };
    for (const auto& c : cases) {
        r = run_process(karvo_path, c.a, c.input);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, c.says);
    }
}

TEST(Batch, JsonLinesKeepEveryColumnOfARepeatedName) {
    process_result r = run_process(karvo_path, {"batch", "--format", "jsonl"}, "note,flow,friction,note,note\nA,1000,0.1,B,C\n");
    EXPECT_EQ(r.status, 0);
    // Repeated names are numbered by occurrence, since a JSON object would otherwise keep one
    // value for the three columns. This is only a warning, so the status stays 0.
    EXPECT_EQ(r.err, "karvo: warning: standard input: the header repeats note: the second is note_2 in JSON\n"
                     "karvo: warning: standard input: the header repeats note: the second is note_3 in JSON\n");
    const nlohmann::json j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["input"], (nlohmann::json{{"note", "A"}, {"flow", "1000"}, {"friction", "0.1"}, {"note_2", "B"}, {"note_3", "C"}}));
}

TEST(Batch, MessagesShowInputBytesThatAreNotPrintableEscaped) {
    // A control byte never reaches the terminal; a NUL does not cut the message.
    const struct { std::string field, says; } cases[] = {
        {"1\x01", "flow: \"1\\x01\" is not a number"},
        {std::string("12\0" "3", 4), "flow: \"12\\x003\" is not a number"},
        {"\x1b[31mred", "flow: \"\\x1B[31mred\" is not a number"},
        {"\xc2\x9b" "B", "flow: \"\\xC2\\x9BB\" is not a number"},  // a C1 control in UTF-8
        {"\xff", "flow: \"\\xFF\" is not a number"},
        {"caf\xc3\xa9", "flow: \"caf\xc3\xa9\" is not a number"},  // printable UTF-8 stays
    };
    for (const auto& c : cases) {
        process_result r = run_process(karvo_path, {"batch"}, "flow,friction\n" + c.field + ",0.1\n");
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "karvo: 1 of 1 rows refused\nkarvo: line 2: " + c.says + "\n") << c.says;
        if (c.field.find('\0') != std::string::npos) continue;  // no argument holds a NUL
        // The same field given to the size command must be escaped alike; only the prefix differs,
        // the option's dashes in place of the row's line number.
        r = run_process(karvo_path, {"size", "--flow", c.field, "--friction", "0.1"});
        EXPECT_EQ(r.err, "karvo: --" + c.says + "\n");
    }
}
