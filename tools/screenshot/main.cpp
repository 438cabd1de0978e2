// Draws the pictures of the README from the calculator itself, on the
// headless console: the start-up screen, and the screen after a short
// session (a flow of 2000 CFM entered, then the material menu opened).
//   karvo_screenshot DIR   writes DIR/startup.svg and DIR/session.svg
#include "calc/calc.hpp"
#include "console/biosbuff.hpp"
#include "console/conio.hpp"
#include "console/headless.hpp"
#include "svg_screen.hpp"

#include <cstdio>
#include <initializer_list>
#include <string>

namespace {
// The screen when the calculator waits for the key after these.
pc_screen screen_after(std::initializer_list<std::uint16_t> keys) {
    headless_backend hb;
    console_attach(&hb);
    bios_keyboard_reset();
    for (std::uint16_t k : keys) hb.type(k);
    try {
        duct_main();
    } catch (const headless_script_end&) {
    } catch (const headless_exit&) {
    }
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
              write_file(dir + "/session.svg", screen_to_svg(screen_after({two, zero, zero, zero, enter, alt_r})));
    if (!ok) std::fprintf(stderr, "karvo_screenshot: cannot write into %s\n", dir.c_str());
    return ok ? 0 : 1;
}
