/*
 * Runs the system command from input to output: reads the CSV, sizes all sections together, then
 * writes an optional drawing and the table. Each stage starts only if the one before it succeeded,
 * and problems go out as messages with an exit status. An interrupt is checked before errors are
 * reported, so a stopped run ends with the signal's status and not as a refusal.
 */
#include "cli/system.hpp"

#include "cli/interrupt.hpp"
#include "cli/messages.hpp"
#include "cli/output_file.hpp"
#include "cli/quantity.hpp"
#include "cli/system_report.hpp"
#include "cli/system_svg.hpp"
#include "system/system.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {
constexpr int system_sized = 0, system_refused = 2;
constexpr int warnings_shown = 5;

// Writes the text to standard output (path empty or -), or to the file
// whole or not at all; false after saying why not.
bool write_result(const std::string& path, const std::string& text) {
    if (path.empty() || path == "-") {
        if (write_all(STDOUT_FILENO, text)) return true;
        say(std::string("cannot write standard output: ") + std::strerror(errno));
        return false;
    }
    output_file file;
    std::string why;
    if (!file.open(path, why)) return say(why), false;
    if (!write_all(file.fd(), text)) {
        // An interrupt can itself make the write fail; it is then left unreported here, and the
        // caller turns it into the signal's exit status.
        if (!interrupted()) say("cannot write " + path + ": " + std::strerror(errno));
        return false;
    }
    // The last look before commit: a run interrupted while writing must not put its file in place.
    if (interrupted()) return false;
    if (!file.commit(why)) return say(why), false;
    return true;
}

int run(const system_options& o) {
    int fd = STDIN_FILENO;
    std::string name = "standard input";
    if (o.input != "-") {
        name = o.input;
        fd = ::open(o.input.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            say("cannot read " + o.input + ": " + std::strerror(errno));
            return system_refused;
        }
    }
    system_input in = read_system(fd, name, o.delimiter, o.settings, o.defaults);
    // Standard input was not opened here, so it is left open.
    if (fd != STDIN_FILENO) ::close(fd);
    // Must come before the error test: read_system leaves the error empty when interrupted, which
    // would otherwise pass for a good file without sections.
    if (interrupted()) return interrupt_status();
    if (!in.error.empty()) {
        say(in.error);
        return system_refused;
    }
    const karvo::system_sizing r =
        karvo::size_system(in.sections, duct_settings_conditions(o.settings), o.settings.units);
    if (!r.ok()) {
        // lines and names run parallel to sections, so the refused index finds both. A loop
        // through b and c is written as b > c > b, repeating the first name to close it.
        const auto at = static_cast<std::size_t>(r.refused_section);
        std::string why = r.error;
        if (!r.loop.empty()) {
            why += ":";
            for (int i : r.loop) why += " " + quoted_text(in.names[static_cast<std::size_t>(i)]) + " >";
            why += " " + quoted_text(in.names[static_cast<std::size_t>(r.loop.front())]);
        }
        say("line " + std::to_string(in.lines[at]) + ": section " + quoted_text(in.names[at]) + ": " + why);
        return system_refused;
    }
    // With seven warnings, five are shown and a last line says "and 2 more".
    for (std::size_t i = 0; i < in.warnings.size() && i < warnings_shown; ++i) say("warning: " + in.warnings[i]);
    if (in.warnings.size() > warnings_shown)
        say("warning: and " + std::to_string(in.warnings.size() - warnings_shown) + " more");
    // The drawing goes first, and if it fails the table is not written at all.
    if (!o.svg.empty() && !write_result(o.svg, draw_system(in, r, o.settings).svg))
        return interrupted() ? interrupt_status() : system_refused;
    if (o.svg == "-") return system_sized;
    std::string text;
    switch (o.format) {
    case system_format::csv: text = system_csv(in, r, o.settings, o.delimiter); break;
    case system_format::json:
        // Section names come from the file as raw bytes. With the replace handler, invalid UTF-8
        // becomes a replacement character instead of making dump throw.
        text = system_json(in, r, o.settings).dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
        break;
    default: text = system_text(in, r, o.settings);
    }
    if (!write_result(o.output, text)) return interrupted() ? interrupt_status() : system_refused;
    return system_sized;
}
}  // namespace

int run_system(const system_options& options) {
    catch_interrupts();
    // run has many ways out; calling it between the two keeps the interrupt handling paired on
    // each return.
    const int status = run(options);
    release_interrupts();
    return status;
}
