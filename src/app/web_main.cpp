// KARVO in a web page: the calculator on the browser console, in the
// units the page's address asks for (?units=si or ?units=si-m3h).
#include "calc/calc.hpp"
#include "console/conio.hpp"
#include "console/key_tables.hpp"
#include "console/web/web_backend.hpp"

#include <emscripten.h>

EM_JS(int, page_units, (), { return KarvoPage.units(); });

// Whether the calculator acts on a keystroke word: the page keeps those
// keys from the browser, and no others.
extern "C" EMSCRIPTEN_KEEPALIVE int karvo_takes_word(int word) {
    return duct_takes_key(keys::code_of(static_cast<std::uint16_t>(word))) ? 1 : 0;
}

int main() {
    static web_backend page;
    console_attach(&page);
    const int asked = page_units();
    karvo::duct_settings settings;
    settings.units = asked == 1 ? karvo::duct_units::si : asked == 2 ? karvo::duct_units::si_m3h : karvo::duct_units::ip;
    duct_main(nullptr, settings);
}
