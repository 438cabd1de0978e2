// KARVO in a web page: the calculator on the browser console, in the
// units the page's address asks for (?units=si or ?units=si-m3h).
#include "calc/calc.hpp"
#include "console/conio.hpp"
#include "console/web/web_backend.hpp"

#include <emscripten.h>

EM_JS(int, page_units, (), { return KarvoPage.units(); });

int main() {
    static web_backend page;
    console_attach(&page);
    const int asked = page_units();
    karvo::duct_settings settings;
    settings.units = asked == 1 ? karvo::duct_units::si : asked == 2 ? karvo::duct_units::si_m3h : karvo::duct_units::ip;
    duct_main(nullptr, settings);
}
