// Draws the pictures of the README from the calculator itself, on the
// headless console: the start-up screen, and the screen after a short
// session (a flow of 2000 CFM entered, then the material menu opened), and
// the start-up screen in metric units.
//   karvo_screenshot DIR   writes DIR/startup.svg, DIR/session.svg and
//                          DIR/startup-si.svg
#include "console/conio.hpp"
#include "headless_run.hpp"
#include "svg_screen.hpp"

#include <cstdio>
#include <initializer_list>
#include <string>

namespace {
// The screen when the calculator waits for the key after these.
pc_screen screen_after(std::initializer_list<std::uint16_t> keys, karvo::duct_units units = karvo::duct_units::ip) {
    headless_backend hb;
    run_calculator(hb, keys, nullptr, units);
    return console_screen();
}

bool write_file(const std::string& path, const std::string& text) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    return std::fclose(f) == 0 && ok;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: karvo_screenshot DIR\n");
        return 2;
    }
    std::string dir = argv[1];
    const std::uint16_t two = 0x0332, zero = 0x0B30, enter = 0x1C0D, alt_r = 0x1300;
    bool ok = write_file(dir + "/startup.svg", screen_to_svg(screen_after({}))) &&
              write_file(dir + "/session.svg", screen_to_svg(screen_after({two, zero, zero, zero, enter, alt_r}))) &&
              write_file(dir + "/startup-si.svg", screen_to_svg(screen_after({}, karvo::duct_units::si)));
    if (!ok) std::fprintf(stderr, "karvo_screenshot: cannot write into %s\n", dir.c_str());
    return ok ? 0 : 1;
}
